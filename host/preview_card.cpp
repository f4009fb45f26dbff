#include "host/preview_card.h"

#include <QPixmap>
#include <QWindow>
#include <string>

#include "platform/exception.h"
#include "platform/texts.h"
#include "resources/resources.h"
#include "ui_PreviewCard.h"

namespace nupe {

WindowId ParentHandle = 0;

namespace {

constexpr int kFirstTick = 500;  // ms after creation
constexpr int kLaterTicks = 2000;

}  // namespace

PreviewCard::PreviewCard() : ui_(std::make_unique<Ui::PreviewCard>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  if (const auto picture = FindResource("TitlePicture")) {
    QPixmap pixmap;
    if (pixmap.loadFromData(picture->data(), static_cast<uint>(picture->size()))) {
      ui_->TitleImage->setPixmap(pixmap);
      ui_->TitleImage->resize(pixmap.size());
    }
  }
  ResizeTimer.setObjectName(QStringLiteral("ResizeTimer"));
  ResizeTimer.setInterval(kFirstTick);
  connect(&ResizeTimer, &QTimer::timeout, this, &PreviewCard::OnTimer);
  CreateParams();
  FormCreate();
}

PreviewCard::~PreviewCard() {
  // The native window goes first: the host's stand-in window would take its
  // children with it.
  destroy();
}

QLabel* PreviewCard::TitleImage() const { return ui_->TitleImage; }

// The window is made here and named "PreviewCard", so that a later preview start
// can find it; with a host it becomes the host's child. A host that cannot
// hold it (the root window, an input-only window) is no better than one that
// does not exist: the preview must never stand on the desktop instead.
void PreviewCard::CreateParams() {
  const auto no_host = [] { return Exception(UiText(TextId::PreviewParentMissing, {std::to_string(ParentHandle)})); };
  if (ParentHandle != 0 && !CanHoldChildWindow(ParentHandle)) {
    // Checked before anything is made: Qt would otherwise quietly make a
    // top-level window of its own for a handle that names nothing.
    throw no_host();
  }
  const auto own = static_cast<WindowId>(winId());
  SetWindowClassName(own, kPreviewWindowClass);
  if (ParentHandle != 0) {
    parent_window_.reset(QWindow::fromWinId(static_cast<WId>(ParentHandle)));
    windowHandle()->setParent(parent_window_.get());
    // The host may have gone, or refused, between the check and now.
    if (ParentWindow(own) != ParentHandle) {
      windowHandle()->setParent(nullptr);  // ours again, to go with the form
      parent_window_.reset();
      throw no_host();
    }
  }
}

void PreviewCard::FormCreate() { ResizeTimer.start(); }

void PreviewCard::CentrePicture() {
  QLabel* picture = ui_->TitleImage;
  // C++ division truncates toward zero, as the centring wants (-3 / 2 = -1).
  picture->move((width() - picture->width()) / 2, (height() - picture->height()) / 2);
}

void PreviewCard::OnTimer() {
  ResizeTimer.stop();
  CentrePicture();
  ui_->TitleImage->setVisible(true);
  ResizeTimer.setInterval(kLaterTicks);
  ResizeTimer.start();
}

// A card that is resized (its host was) shows its picture centred in the
// same frame, not at the next tick; before the first tick it stays hidden.
void PreviewCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (ui_->TitleImage->isVisibleTo(this)) CentrePicture();
}

}  // namespace nupe
