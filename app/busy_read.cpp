#include "app/busy_read.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace velomir {

namespace {

constexpr qint64 kPumpIntervalMs = 15;

bool BelongsTo(QObject* object, QWidget* window) {
  if (auto* widget = qobject_cast<QWidget*>(object)) return widget->window() == window;
  if (auto* handle = qobject_cast<QWindow*>(object)) return handle == window->windowHandle();
  return false;
}

}  // namespace

void EventPump::Pump() {
  if (sinceLast_.isValid() && sinceLast_.elapsed() < kPumpIntervalMs) return;
  PumpNow();
}

void EventPump::PumpNow() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  sinceLast_.start();
}

PcscResult PumpingPcsc::EstablishContext(uint32_t scope, PcscContext* context) {
  return inner_.EstablishContext(scope, context);
}

PcscResult PumpingPcsc::ReleaseContext(PcscContext context) {
  return inner_.ReleaseContext(context);
}

PcscResult PumpingPcsc::ListReaders(PcscContext context, std::vector<std::string>* readers) {
  return inner_.ListReaders(context, readers);
}

PcscResult PumpingPcsc::Connect(PcscContext context, const std::string& reader, uint32_t shareMode,
                                uint32_t preferredProtocols, PcscHandle* card,
                                uint32_t* activeProtocol) {
  return inner_.Connect(context, reader, shareMode, preferredProtocols, card, activeProtocol);
}

PcscResult PumpingPcsc::Disconnect(PcscHandle card, uint32_t disposition) {
  return inner_.Disconnect(card, disposition);
}

PcscResult PumpingPcsc::Transmit(PcscHandle card, const uint8_t* send, std::size_t sendLength,
                                 uint8_t* receive, std::size_t* receiveLength) {
  if (active) pump_.Pump();
  return inner_.Transmit(card, send, sendLength, receive, receiveLength);
}

PcscResult PumpingPcsc::GetStatusChange(PcscContext context, uint32_t timeoutMs,
                                        ReaderState* states, std::size_t count) {
  return inner_.GetStatusChange(context, timeoutMs, states, count);
}

InputBlocker::InputBlocker(QWidget* open) : open_(open) { qApp->installEventFilter(this); }

InputBlocker::~InputBlocker() {
  // Input held back by the pump is delivered now, into the filter.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  qApp->removeEventFilter(this);
}

bool InputBlocker::IsUserInput(int eventType) {
  switch (eventType) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu: return true;
    default: return false;
  }
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
  if (!IsUserInput(event->type())) return false;
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr) return !BelongsTo(watched, modal);
  return open_ == nullptr || !BelongsTo(watched, open_);
}

}  // namespace velomir
