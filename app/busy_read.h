// Keeping the windows alive while a card is read on the GUI thread: the
// event pump (paints and desktop requests, no user input), the PC/SC
// decorator that pumps before each transmission, and the guard that drops
// every mouse and key event while a read runs.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "card/pcsc_api.h"

namespace velomir {

// Handles pending paints, window-system requests and user input (which an
// InputBlocker filters while a read runs: so a click on "Отмена" is seen
// during the read, and nothing else). `Pump` throttles to one pass per few
// milliseconds, `PumpNow` always runs.
class EventPump {
 public:
  void Pump();
  void PumpNow();

 private:
  QElapsedTimer sinceLast_;
};

// Forwards every call; while `active`, pumps events before each
// transmission so that a long file does not freeze the windows.
class PumpingPcsc : public PcscApi {
 public:
  PumpingPcsc(PcscApi& inner, EventPump& pump) : inner_(inner), pump_(pump) {}
  bool active = false;

  PcscResult EstablishContext(uint32_t scope, PcscContext* context) override;
  PcscResult ReleaseContext(PcscContext context) override;
  PcscResult ListReaders(PcscContext context, std::vector<std::string>* readers) override;
  PcscResult Connect(PcscContext context, const std::string& reader, uint32_t shareMode,
                     uint32_t preferredProtocols, PcscHandle* card,
                     uint32_t* activeProtocol) override;
  PcscResult Disconnect(PcscHandle card, uint32_t disposition) override;
  PcscResult Transmit(PcscHandle card, const uint8_t* send, std::size_t sendLength,
                      uint8_t* receive, std::size_t* receiveLength) override;
  PcscResult GetStatusChange(PcscContext context, uint32_t timeoutMs, ReaderState* states,
                             std::size_t count) override;

 private:
  PcscApi& inner_;
  EventPump& pump_;
};

// Installed on the application for the length of a read: mouse, wheel and
// key events are dropped, except those for a modal message box shown by
// the read itself and those for the window left open (the download window
// with its "Отмена"). On the way out it lets the input that arrived
// meanwhile reach the filter, so that nothing is replayed after the read.
class InputBlocker : public QObject {
 public:
  explicit InputBlocker(QWidget* open = nullptr);
  ~InputBlocker() override;

  static bool IsUserInput(int eventType);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> open_;
};

}  // namespace velomir
