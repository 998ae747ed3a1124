// The vpcd link: the driver's messages and the card's answers over a real
// TCP connection, played by the test in the driver's place.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

#include "sim/vpcd_link.h"

namespace velomir::sim {
namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kSelectApp = {0x00, 0xA4, 0x04, 0x0C, 0x06, 0xFF, 0x54, 0x41, 0x43, 0x48, 0x4F};
const Bytes kSelectIcc = {0x00, 0xA4, 0x02, 0x0C, 0x02, 0x00, 0x02};

CardImage SmallCard() {
  CardImage image;
  image.files[0x0002].bytes = {0xAA, 0xBB};
  return image;
}

TEST(VpcdMessages, ControlsAndApdus) {
  Responder card(SmallCard());
  EXPECT_EQ(AnswerVpcdMessage(card, {4}), (Bytes{0x3B, 0x02, 0x14, 0x50}));
  EXPECT_EQ(AnswerVpcdMessage(card, kSelectApp), (Bytes{0x90, 0x00}));
  for (uint8_t control : {0, 1, 2}) {
    card.Answer(kSelectApp);
    EXPECT_FALSE(AnswerVpcdMessage(card, {control}).has_value()) << int(control);
    // Back at the master file: EF_ICC can be selected again.
    EXPECT_EQ(card.Answer(kSelectIcc), (Bytes{0x90, 0x00})) << int(control);
  }
  EXPECT_FALSE(AnswerVpcdMessage(card, {}).has_value());
  EXPECT_FALSE(AnswerVpcdMessage(card, {9}).has_value());
}

// The driver's side: a listening socket on a free port of the loopback.
class FakeDriver {
 public:
  FakeDriver() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  ~FakeDriver() {
    if (client_ >= 0) close(client_);
    close(listener_);
  }
  void Accept() { client_ = accept(listener_, nullptr, nullptr); }
  void CloseClient() {
    close(client_);
    client_ = -1;
  }
  void SendRaw(const Bytes& bytes) {
    ASSERT_EQ(send(client_, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
  }
  void SendMessage(const Bytes& message) {
    Bytes frame = {uint8_t(message.size() >> 8), uint8_t(message.size() & 0xFF)};
    frame.insert(frame.end(), message.begin(), message.end());
    SendRaw(frame);
  }
  // One framed answer, or nothing when the card closed the link.
  std::optional<Bytes> ReceiveMessage() {
    uint8_t header[2];
    if (recv(client_, header, 2, MSG_WAITALL) != 2) return std::nullopt;
    Bytes message(std::size_t(header[0] << 8 | header[1]));
    if (!message.empty() &&
        recv(client_, message.data(), message.size(), MSG_WAITALL) != ssize_t(message.size())) {
      return std::nullopt;
    }
    return message;
  }
  uint16_t port = 0;

 private:
  int listener_ = -1;
  int client_ = -1;
};

TEST(VpcdLink, NothingListeningIsNoConnection) {
  uint16_t freePort = 0;
  {
    FakeDriver closed;
    freePort = closed.port;
  }
  VpcdLink link;
  EXPECT_FALSE(link.Connect("127.0.0.1", freePort));
  EXPECT_FALSE(link.open());
}

TEST(VpcdLink, ServesUntilTheGivenNumberOfApdusThenCloses) {
  FakeDriver driver;
  VpcdLink link;
  ASSERT_TRUE(link.Connect("127.0.0.1", driver.port));
  driver.Accept();
  Responder card(SmallCard());
  ServeOptions options;
  options.removeAfter = 2;
  auto served = std::async(std::launch::async, [&] { return ServeCard(link, card, options); });

  driver.SendMessage({1});  // power on: no answer
  driver.SendMessage({4});
  EXPECT_EQ(driver.ReceiveMessage(), (Bytes{0x3B, 0x02, 0x14, 0x50}));
  // A frame split in the middle of its length still makes one message.
  driver.SendRaw({0x00});
  driver.SendRaw({0x07, 0x00, 0xA4, 0x02});
  driver.SendRaw({0x0C, 0x02, 0x00, 0x02});
  EXPECT_EQ(driver.ReceiveMessage(), (Bytes{0x90, 0x00}));
  driver.SendMessage({0x00, 0xB0, 0x00, 0x00, 0x02});
  EXPECT_EQ(driver.ReceiveMessage(), (Bytes{0xAA, 0xBB, 0x90, 0x00}));
  EXPECT_EQ(driver.ReceiveMessage(), std::nullopt);  // the card was pulled out
  EXPECT_EQ(served.get(), ServeEnd::Removed);
  EXPECT_EQ(card.apduCount(), 2u);
}

TEST(VpcdLink, StopsOnRequest) {
  FakeDriver driver;
  Responder card(SmallCard());
  VpcdLink link;
  ASSERT_TRUE(link.Connect("127.0.0.1", driver.port));
  driver.Accept();
  volatile sig_atomic_t stop = 1;
  ServeOptions options;
  options.stop = &stop;
  EXPECT_EQ(ServeCard(link, card, options), ServeEnd::Stopped);
  EXPECT_FALSE(link.open());
  EXPECT_EQ(driver.ReceiveMessage(), std::nullopt);
}

TEST(VpcdLink, EndsWhenTheDriverClosesTheLink) {
  FakeDriver driver;
  Responder card(SmallCard());
  VpcdLink link;
  ASSERT_TRUE(link.Connect("localhost", driver.port));  // any address of the name
  driver.Accept();
  auto served = std::async(std::launch::async, [&] { return ServeCard(link, card, {}); });
  driver.SendMessage({4});
  EXPECT_TRUE(driver.ReceiveMessage().has_value());
  driver.SendRaw({0x00});  // half a frame, then the driver goes away
  driver.CloseClient();
  EXPECT_EQ(served.get(), ServeEnd::LinkClosed);
  EXPECT_FALSE(link.open());
}

}  // namespace
}  // namespace velomir::sim
