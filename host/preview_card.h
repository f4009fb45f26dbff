#pragma once
// PreviewCard, the preview window: a black borderless child of the host window
// that shows TitlePicture in its centre, half a second after it is made, and
// keeps it centred as it is resized.
#include <QTimer>
#include <QWidget>
#include <memory>

#include "platform/window_system.h"

namespace Ui {
class PreviewCard;
}

class QLabel;
class QWindow;

namespace nupe {

// The class of the preview card's window, the one it has always had: a
// start that finds a top-level window of this class runs no second preview.
inline constexpr const char* kPreviewWindowClass = "TForm3";

// The host window the preview becomes a child of; 0 = none. The entry point
// writes it before PreviewCard is created.
extern WindowId ParentHandle;

class PreviewCard : public QWidget {
  Q_OBJECT

 public:
  // Creates the form and its window (a child of ParentHandle unless that is
  // 0). Throws Exception when ParentHandle names no window that can hold it.
  PreviewCard();
  ~PreviewCard() override;

  QLabel* TitleImage() const;
  QTimer ResizeTimer;

 public slots:
  void OnTimer();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CentrePicture();
  void CreateParams();
  void FormCreate();

  std::unique_ptr<Ui::PreviewCard> ui_;
  std::unique_ptr<QWindow> parent_window_;
};

}  // namespace nupe
