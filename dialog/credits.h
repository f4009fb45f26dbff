#pragma once
// What the credits card says and does, whatever system draws it: a press on
// the card closes it, a press on the web address opens that address and
// leaves the card up.
#include <string>

namespace nupe {

// The maker's addresses. They stay under the reserved example domain.
inline constexpr const char* kAuthorMail = "tamvek@example.org";
inline constexpr const char* kAuthorWebAddress = "https://www.example.org/nupe/";

// MailLabel's line: the mail address, a blank and "(public)".
inline std::string AuthorMailLine() { return std::string(kAuthorMail) + " (public)"; }

// What the card's logic asks of its window.
class CreditsCardView {
 public:
  // Ends the card's modal run.
  virtual void CloseCard() = 0;
  // Hands `address` to the system's opener as one argument, never to a
  // shell; a failure is not reported.
  virtual void OpenAddress(const std::string& address) = 0;

 protected:
  ~CreditsCardView() = default;
};

class CreditsCardLogic {
 public:
  explicit CreditsCardLogic(CreditsCardView& view) : view_(view) {}

  // CreditsPanel, TitleImage, VersionLabel, CopyrightLabel and MailLabel: any button closes the card.
  void OnPanelMouseDown() { view_.CloseCard(); }
  // AddressLabel, any button: opens the address shown; the card stays up.
  void Label4MouseDown() { view_.OpenAddress(kAuthorWebAddress); }

 private:
  CreditsCardView& view_;
};

}  // namespace nupe
