#pragma once
// The configuration dialog on Qt: every option in one fixed window, a sample
// figure in the chosen colours and the display's modes. OK writes every option
// back and closes; Cancel closes without writing; "情報" shows the credits
// card. What the handlers do is SettingsDialogLogic's; this is its Qt view.
#include <functional>
#include <string>

#include <QDialog>
#include <QImage>

#include "dialog/credits_card.h"
#include "dialog/settings_dialog_logic.h"
#include "settings/color.h"
#include "ui_SettingsDialog.h"

class QColorDialog;
class QRadioButton;

namespace nupe {

// The colour-choice dialog's run: starts from `color`; true and the chosen
// colour in `color` when the user confirms, false (and `color` untouched)
// when the user cancels.
using ColorChooser = std::function<bool(QWidget* owner, TColor& color)>;

// What the dialog asks of the system, the Qt form's own seams included. An
// empty member means the real one; tests replace them.
struct DialogServices : SettingsDialogServices {
  ColorChooser ChooseColor;
  UrlOpener OpenUrl;
};

class SettingsDialog : public QDialog, private Ui::SettingsDialog, private SettingsDialogView {
  Q_OBJECT

 private:
  // Before the working colours below, which refer into the presenter.
  DialogServices services_;
  SettingsDialogLogic logic_;

 public:
  // Lays out the form and runs FormCreate; an error there is shown and the
  // steps after it are skipped, the window still opens.
  explicit SettingsDialog(DialogServices services = {}, QWidget* parent = nullptr);
  ~SettingsDialog() override;

  // The working colours, kept by the dialog's logic.
  TColor& FigureColor = logic_.FigureColor;
  TColor& SnoreColor = logic_.SnoreColor;
  TColor& OutlineColor = logic_.OutlineColor;
  TColor& BackgroundColor = logic_.BackgroundColor;

  // SamplePicture's picture, 30 × 40 (shown stretched three times).
  const QImage& PreviewPicture() const { return picture_; }

  void RedrawPreview() { logic_.RedrawPreview(); }

  // Escape and close requests act as Cancel.
  void reject() override;

 public slots:
  void OnOk();
  void OnCancel();
  void OnInfo();
  void OnCountChange();
  void OnKeepModeClick();
  void OnFigureColorClick();
  void OnSnoreColorClick();
  void OnOutlineColorClick();
  void OnBackgroundColorClick();
  void OnOutlineClick();

 private:
  // SettingsDialogView over the designer's controls.
  int Value(DialogControl control) const override;
  void SetValue(DialogControl control, int value) override;
  void SetEnabled(DialogControl control, bool enabled) override;
  void AddModeLine(const std::string& line) override;
  void SetCountCaption(const std::string& caption) override;
  void ShowPreview(const TBitmap& picture) override;
  bool RunColorDialog(TColor& color) override;
  void ShowCredits() override;
  void CloseDialog(bool accepted) override;

  QWidget* ControlWidget(DialogControl control) const;
  int DirectionIndex() const;
  void SetDirectionIndex(int index);

  QImage picture_;
  QColorDialog* ColorDialog = nullptr;
};

}  // namespace nupe
