#include "app/about.h"

#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "app/pictures.h"

namespace velomir {

namespace {

// A label that reports a left click.
class LinkLabel : public QLabel {
 public:
  LinkLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
      : QLabel(text, parent), onClick_(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
      onClick_();
    }
    QLabel::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> onClick_;
};

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, QRect where) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(where);
  return label;
}

}  // namespace

std::string MakerUrl() { return VELOMIR_MAKER_URL; }

TAboutBox::TAboutBox(QWidget* mainWindow, UrlOpener& urls, std::string url)
    : QDialog(mainWindow, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      urls_(urls),
      url_(std::move(url)) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("О программе"));
  setFont(Tahoma(13));
  setFixedSize(298, 218);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("AboutPanel"));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setGeometry(8, 8, 282, 163);

  auto* icon = AddLabel(panel, "ProgramIcon", QString(), QRect(8, 8, 40, 43));
  icon->setPixmap(Picture(QStringLiteral("VELOMIR"), QSize(40, 43)));

  auto* product = AddLabel(panel, "ProductName", QStringLiteral("Velomir"), QRect(60, 10, 210, 24));
  product->setFont(Tahoma(19, true));
  AddLabel(panel, "Version", QStringLiteral("Версия 1.07 beta"), QRect(60, 34, 210, 18));

  auto* comments =
      AddLabel(panel, "Comments",
               QStringLiteral("Программа для чтения и анализа данных, хранящихся на смарт-картах "
                              "цифровых тахографов."),
               QRect(8, 60, 266, 48));
  comments->setWordWrap(true);
  comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  AddLabel(panel, "Copyright", QStringLiteral("© Brantor, 2009–2014"), QRect(8, 112, 266, 18));

  auto* link = new LinkLabel(QString::fromStdString(url_), panel, [this] { Label1Click(); });
  link->setObjectName(QStringLiteral("Label1"));
  link->setGeometry(8, 134, 266, 18);
  QPalette navy = link->palette();
  navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
  link->setPalette(navy);
  QFont underlined = link->font();
  underlined.setUnderline(true);
  link->setFont(underlined);
  link->setVisible(!url_.empty());

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setGeometry(111, 181, 75, 27);
  ok->setDefault(true);
  ok->setFocus();
  connect(ok, &QPushButton::clicked, this, [this] { OKButtonClick(); });
}

void TAboutBox::OKButtonClick() { hide(); }

void TAboutBox::Label1Click() {
  if (!url_.empty()) urls_.Open(url_);
}

void TAboutBox::ShowAbout() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  show();
  raise();
  activateWindow();
  if (auto* ok = findChild<QPushButton*>(QStringLiteral("OKButton"))) ok->setFocus();
}

}  // namespace velomir
