#include "dialog/credits_card.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "dialog/form_texts.h"
#include "platform/exception.h"
#include "platform/texts.h"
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
    throw Exception(UiText(TextId::ResourceMissing, {"TitlePicture"}));
  return picture;
}

}  // namespace

CreditsCard::CreditsCard(QWidget* owner, UrlOpener opener)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      opener_(opener ? std::move(opener) : UrlOpener(&OpenUrlWithDesktop)) {
  setupUi(this);
  ShowFormTextsInRunLanguage(*this);
  setFixedSize(352, 116);

  const QPixmap title = LoadTitlePicture();
  TitleImage->setPixmap(title);
  TitleImage->resize(title.size());

  MailLabel->setText(QString::fromStdString(AuthorMailLine()));
  AddressLabel->setText(QString::fromUtf8(kAuthorWebAddress));
  QFont text = font();
  text.setPixelSize(12);
  for (QLabel* label : {VersionLabel, CopyrightLabel, MailLabel, AddressLabel}) {
    label->setFont(text);
    label->adjustSize();
  }

  for (QWidget* closer :
       {static_cast<QWidget*>(CreditsPanel), static_cast<QWidget*>(TitleImage), static_cast<QWidget*>(VersionLabel),
        static_cast<QWidget*>(CopyrightLabel), static_cast<QWidget*>(MailLabel), static_cast<QWidget*>(AddressLabel)})
    closer->installEventFilter(this);

  // Centred on the desktop the owner is on.
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    const QRect desktop = screen->geometry();
    move(desktop.x() + (desktop.width() - width()) / 2, desktop.y() + (desktop.height() - height()) / 2);
  }
}

void CreditsCard::OnPanelMouseDown() { logic_.OnPanelMouseDown(); }

void CreditsCard::Label4MouseDown() { logic_.Label4MouseDown(); }

void CreditsCard::CloseCard() { done(QDialog::Rejected); }

void CreditsCard::OpenAddress(const std::string& address) { opener_(QUrl(QString::fromStdString(address))); }

bool CreditsCard::eventFilter(QObject* watched, QEvent* event) {
  // Widgets get the second press of a quick pair as a double-click event
  // instead of a press: it is a press all the same.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    if (watched == AddressLabel) {
      Label4MouseDown();
    } else {
      OnPanelMouseDown();
    }
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void CreditsCard::reject() {}

void CreditsCard::keyPressEvent(QKeyEvent* event) { event->ignore(); }

}  // namespace nupe
