// The card commands of the main window: connect, disconnect and read, from
// the connection through the two probes to the plan and the display.
#include "download/read_workflow.h"

#include "download/authenticity.h"
#include "download/download_plan.h"
#include "model/encodings.h"
#include "records/calibration.h"
#include "records/card_files.h"
#include "records/identification.h"

namespace velomir {

namespace {

constexpr uint8_t kProtocolT0 = 0;

const char kWarning[] = "Внимание";
const char kError[] = "Ошибка";

Message Warning(const char* text, const char* title = kWarning) {
  return Message{text, title, MessageIcon::Warning};
}

Message Error(const char* text) { return Message{text, kError, MessageIcon::Error}; }

const char kReadCancelled[] = "Чтение карты отменено";

// The user's cancel stops the probes and the card's mark too, before
// their next exchange (the plan's own meter watches its exchanges).
class CancelWatch : public ExchangeWatch {
 public:
  CancelWatch(CardAccess& card, ProgressSink& progress) : card_(card), progress_(progress) {
    card_.SetWatch(this);
  }
  ~CancelWatch() override { card_.SetWatch(nullptr); }
  CancelWatch(const CancelWatch&) = delete;
  CancelWatch& operator=(const CancelWatch&) = delete;
  bool Proceed() override { return !progress_.CancelRequested(); }
  void FileBytesReceived(std::size_t) override {}

 private:
  CardAccess& card_;
  ProgressSink& progress_;
};

const char kAuthenticationWarning[] =
    "Аутентификация карты не поддерживается данной версией программы,\n"
    " идентификационные данные владельца карты будут не доступны";

// What a card is told of its download: its EF_Card_Download and the bytes
// written over it at offset 0 (Annex IC, Appendix 7): a driver card's
// LastCardDownload, the time of the download (DDP_035); a workshop card's
// NoOfCalibrationsSinceDownload, reset to 0 (DDP_039).
struct DownloadMark {
  uint16_t fileId = 0;
  std::vector<uint8_t> bytes;
};

std::optional<DownloadMark> DownloadMarkOf(uint8_t cardType, uint32_t downloadTime) {
  if (cardType == kCardDriver) {
    static_assert(records::kLastCardDownload.width == 4);
    return DownloadMark{
        ef::Driver_Card_Download,
        {static_cast<uint8_t>(downloadTime >> 24), static_cast<uint8_t>(downloadTime >> 16),
         static_cast<uint8_t>(downloadTime >> 8), static_cast<uint8_t>(downloadTime)}};
  }
  if (cardType == kCardWorkshop) {
    return DownloadMark{ef::WorkShop_Card_Download,
                        std::vector<uint8_t>(records::workshop_card_download::kSize, 0)};
  }
  return std::nullopt;
}

// Why a command of the mark did not succeed: the card's status word, or
// the transmission's result.
std::string CauseOf(const Response& response) {
  if (response.result == kScardECancelled) return "отменено пользователем";
  if (response.result != kScardSuccess) {
    return Format("нет связи с картой (0x%08X)", static_cast<unsigned>(response.result));
  }
  return Format("карта ответила %04X", static_cast<unsigned>(response.sw));
}

constexpr char kGen1ApplicationName[] = "DF Tachograph";

}  // namespace

void ReadWorkflow::MarkCardDownloaded() {
  if (!settings_.markCardDownload || !signatures_ || rawFiles_.failed()) return;
  if (SummaryOf(*signatures_).verdict != Verdict::Valid) return;
  const std::optional<DownloadMark> mark = DownloadMarkOf(download_.cardType, downloadTime_);
  if (!mark) return;
  const std::string file = FindCardFile(kGen1Files, mark->fileId)->name;
  std::vector<std::string> failures;
  CancelWatch watch(card_, progress_);
  const bool hasG2 = !download_.g2Files.empty();
  for (const bool g2 : {false, true}) {
    if (g2 && !hasG2) break;
    const char* application = g2 ? kG2ApplicationNode : kGen1ApplicationName;
    const Response select = g2 ? card_.SelectG2Application() : card_.SelectApplication();
    Response answer = select;
    std::string step = std::string("выбор приложения ") + application;
    if (select.ok()) {
      answer = card_.SelectFile(mark->fileId);
      step = "выбор файла " + file + " в " + application;
    }
    if (answer.ok()) {
      answer = card_.UpdateBinary(0, mark->bytes);
      step = "запись файла " + file + " в " + application;
    }
    if (answer.ok()) continue;
    failures.push_back(step + " — " + CauseOf(answer));
    // Without the card's answer its state is not known: nothing more is sent.
    if (answer.result != kScardSuccess) break;
  }
  if (failures.empty()) return;
  std::string text = "Выгрузка не отмечена на карте:";
  for (const std::string& failure : failures) text += "\n" + failure;
  text += "\nДанные карты считаны полностью и не изменены.";
  messages_.Show(Message{text, kWarning, MessageIcon::Warning});
}

void ReadWorkflow::ConnectToCard() {
  if (!card_.connection().cardPresent) {
    messages_.Show(Warning("В считывающем устройстве карты не обнаружено"));
    return;
  }
  if (card_.connection().connected) return;
  if (card_.ConnectCard(card_.SelectedReaderName(), kProtocolT0) != kScardSuccess) {
    messages_.Show(Error("Не удалось установить соединение с картой"));
    screen_.LedIcon = LedPicture::LEDOFF;
    return;
  }
  screen_.LedIcon = LedPicture::LEDON;
}

// Runs whether or not a card is connected: the card service refuses a
// disconnect without a connection, and the user sees that.
void ReadWorkflow::DisconnectFromCard() {
  if (card_.DisconnectCard() != kScardSuccess) {
    messages_.Show(Error("Не удалось разорвать соединение с картой"));
    return;
  }
  screen_.LedIcon = LedPicture::LEDOFF;
}

void ResetScreenForRead(Screen& screen) {
  screen.visible.Panel5 = false;
  screen.visible.Panel1 = true;
  for (HolderField* edit : {&screen.Edit2, &screen.Edit3, &screen.Edit4, &screen.Edit5,
                            &screen.Edit6, &screen.Edit7, &screen.Edit8, &screen.Edit9}) {
    edit->text.clear();
  }
  screen.Edit10 = "0 км";
  screen.Edit11 = "0 км";
  Visibility& v = screen.visible;
  v.EventsPanel = true;
  v.ActivityPanel = false;
  v.VehiclesUsedPanel = false;
  v.PlacesPanel = false;
  v.SpecificConditionPanel = false;
  v.CardControlPanel = false;
  v.CalibrationPanel = false;
  screen.g2 = G2Screen{};
}

void KeepCardShown(const Screen& before, Screen& screen) {
  Screen kept = before;
  kept.ComboBox2 = screen.ComboBox2;
  kept.CardImage = screen.CardImage;
  kept.LedIcon = screen.LedIcon;
  kept.visible.LedIcon = screen.visible.LedIcon;
  screen = std::move(kept);
}

void ReadWorkflow::ReadCommand() {
  ClearCardSnapshot(card_.data().snapshot);
  ResetScreenForRead(screen_);
  ReadCard();
}

void ReadWorkflow::ReadCard() {
  ConnectToCard();
  if (!card_.connection().connected) {
    messages_.Show(Warning("Нет связи с картой"));
    return;
  }
  screen_.visible.Panel3 = false;
  screen_.visible.Panel4 = false;

  // A failed probe leaves the card connected, unless the card went and took
  // the connection with it. A probe the user stopped ends the read as a
  // stopped plan does: disconnected, the message says why nothing was read.
  auto stopAtProbe = [this](PcscResult result, const char* text) {
    if (result == kScardECancelled) {
      messages_.Show(Warning(kReadCancelled));
      DisconnectFromCard();
      return;
    }
    messages_.Show(Warning(text, kError));
    if (card_.connection().lost) screen_.LedIcon = LedPicture::LEDOFF;
  };
  // The plans of driver and workshop cards are signed downloads: the
  // probes have the card sign the files they read, so that the plan need
  // not read them again.
  constexpr bool kSignForDownload = true;
  uint8_t cardType = 0;
  std::string cardNumber;
  cardNumberBytes_ = {};
  {
    CancelWatch watch(card_, progress_);
    const CardTypeProbe type = card_.ProbeCardType(kSignForDownload);
    if (!type.ok()) {
      stopAtProbe(type.result, "Ошибка определения типа карты");
      return;
    }
    cardType = type.cardType;
    if (settings_.saveToDisk) {
      const CardNumberProbe number = card_.ProbeCardNumber(kSignForDownload);
      if (!number.ok()) {
        stopAtProbe(number.result, "Ошибка определения номера карты");
        return;
      }
      cardNumber = number.number;
      cardNumberBytes_ = number.bytes;
    }
  }

  // The card is read over a fresh connection; a failed reconnect lets the
  // plan's reads fail one by one.
  DisconnectFromCard();
  ConnectToCard();
  CardData& data = card_.data();
  data.counts.cardType = cardType;
  data.CardNumberText = cardNumber;

  // After a failed plan the download window stays open with its crosses
  // and no view is built. A plan the user stopped builds none either; its
  // window closes and the message says why nothing was read.
  auto downloadAndShow = [this, cardType](int (ReadWorkflow::*plan)()) {
    progress_.ShowWindow();
    const int result = (this->*plan)();
    if (result == kPlanCancelled) {
      progress_.HideWindow();
      messages_.Show(Warning(kReadCancelled));
      return;
    }
    if (result != 0) return;
    progress_.HideWindow();
    ShowCardOfType(cardType, display_);
    FinishSignedDownload();
    MarkCardDownloaded();
  };
  switch (cardType) {
    case kCardDriver: downloadAndShow(&ReadWorkflow::DownloadDriverCard); break;
    case kCardWorkshop: downloadAndShow(&ReadWorkflow::DownloadWorkshopCard); break;
    case kCardControl:
      messages_.Show(Warning(kAuthenticationWarning));
      downloadAndShow(&ReadWorkflow::DownloadControlCard);
      break;
    case kCardCompany:
      messages_.Show(Warning(kAuthenticationWarning));
      downloadAndShow(&ReadWorkflow::DownloadCompanyCard);
      break;
    default: messages_.Show(Error("Неопределенный тип карты")); break;
  }
  // A connection that ended when its card went needs no closing disconnect.
  if (card_.connection().lost) {
    screen_.LedIcon = LedPicture::LEDOFF;
    return;
  }
  DisconnectFromCard();
}

}  // namespace velomir
