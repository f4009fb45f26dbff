#include "dialog/form4.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "platform/exception.h"
#include "resources/resources.h"

namespace nupe {

void OpenUrlWithDesktop(const QUrl& url) {
  // Qt hands the address to the desktop's opener as one argument; no shell
  // ever sees it. A failure is not reported and the card stays up.
  QDesktopServices::openUrl(url);
}

namespace {

QPixmap LoadTitlePicture() {
  const auto bytes = FindResource("TitlePicture");
  QPixmap picture;
  if (!bytes || !picture.loadFromData(bytes->data(), static_cast<uint>(bytes->size())))
    throw Exception("リソース TitlePicture が見つかりません");
  return picture;
}

}  // namespace

TForm4::TForm4(QWidget* owner, UrlOpener opener)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      opener_(opener ? std::move(opener) : UrlOpener(&OpenUrlWithDesktop)) {
  setupUi(this);
  setFixedSize(352, 116);

  const QPixmap title = LoadTitlePicture();
  Image1->setPixmap(title);
  Image1->resize(title.size());

  Label3->setText(QString::fromStdString(AuthorMailLine()));
  Label4->setText(QString::fromUtf8(kAuthorWebAddress));
  QFont text = font();
  text.setPixelSize(12);
  for (QLabel* label : {Label1, Label2, Label3, Label4}) {
    label->setFont(text);
    label->adjustSize();
  }

  for (QWidget* closer : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Image1),
                          static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                          static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4)})
    closer->installEventFilter(this);

  // Centred on the desktop the owner is on.
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    const QRect desktop = screen->geometry();
    move(desktop.x() + (desktop.width() - width()) / 2,
         desktop.y() + (desktop.height() - height()) / 2);
  }
}

void TForm4::Panel1MouseDown() { presenter_.Panel1MouseDown(); }

void TForm4::Label4MouseDown() { presenter_.Label4MouseDown(); }

void TForm4::CloseCard() { done(QDialog::Rejected); }

void TForm4::OpenAddress(const std::string& address) {
  opener_(QUrl(QString::fromStdString(address)));
}

bool TForm4::eventFilter(QObject* watched, QEvent* event) {
  // Widgets get the second press of a quick pair as a double-click event
  // instead of a press: it is a press all the same.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    if (watched == Label4) {
      Label4MouseDown();
    } else {
      Panel1MouseDown();
    }
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TForm4::reject() {}

void TForm4::keyPressEvent(QKeyEvent* event) { event->ignore(); }

}  // namespace nupe
