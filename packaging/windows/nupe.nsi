; The Windows installer of Nupe, made by packaging/windows/package.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.02 -DVERSION4=1.2.0.0 -DSCR64=... -DSCR32=...
;            -DICON=nupe.ico -DOUTFILE=nupe-1.02-setup.exe nupe.nsi
; One 32-bit installer for 32- and 64-bit Windows alike. It puts the
; nupe.scr that fits the system where Windows lists screen savers (the
; 64-bit system folder on 64-bit Windows, the 32-bit one on 32-bit
; Windows), registers its uninstaller, and offers to make Nupe the current
; screen saver. With /S it runs silently with the offered choices. The
; uninstaller removes all of it, silently with /S, and leaves the user's
; settings unless asked (its choice on the page, /REMOVESETTINGS silently).
Unicode true
ManifestSupportedOS all
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Nupe"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SETTINGS_KEY "Software\Tamvek\NupeScr"
!define MAKER_KEY "Software\Tamvek"

Name "$(ProductNameText)"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Nupe"
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText "Nupe ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(OpenSettingsText)"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenScreenSaverSettings

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; The system's language picks one: Japanese first, English for the others.
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "English"

LangString ProductNameText ${LANG_JAPANESE} "ぬぺ ${VERSION}"
LangString ProductNameText ${LANG_ENGLISH} "Nupe ${VERSION}"
LangString SaverSectionText ${LANG_JAPANESE} "ぬぺ (スクリーン セーバー)"
LangString SaverSectionText ${LANG_ENGLISH} "Nupe (screen saver)"
LangString CurrentSectionText ${LANG_JAPANESE} "ぬぺを現在のスクリーン セーバーにする"
LangString CurrentSectionText ${LANG_ENGLISH} "Make Nupe the current screen saver"
LangString OpenSettingsText ${LANG_JAPANESE} "スクリーン セーバーの設定を開く"
LangString OpenSettingsText ${LANG_ENGLISH} "Open the Screen Saver Settings"
LangString SettingsSectionText ${LANG_JAPANESE} "ぬぺの設定も削除する"
LangString SettingsSectionText ${LANG_ENGLISH} "Remove Nupe's settings too"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "ぬぺ"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "ぬぺ のセットアップ"
VIAddVersionKey /LANG=${LANG_JAPANESE} "CompanyName" "Tamvek"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "Copyright (C) Tamvek"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Nupe"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Nupe screen saver setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "Tamvek"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (C) Tamvek"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"

; The registry's own view of the system: the 64-bit one on 64-bit Windows,
; where the system's programs read the uninstall list.
!macro SystemView
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
!macroend

Function .onInit
  ${If} ${RunningX64}
    StrCpy $INSTDIR "$PROGRAMFILES64\Nupe"
  ${EndIf}
FunctionEnd

Section "!$(SaverSectionText)" SaverSection
  SectionIn RO
  ; $SYSDIR names the system folder as 64-bit programs see it; the
  ; redirection of a 32-bit installer is turned off while it writes there.
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
    SetOutPath "$SYSDIR"
    File "/oname=nupe.scr" "${SCR64}"
    ${EnableX64FSRedirection}
  ${Else}
    SetOutPath "$SYSDIR"
    File "/oname=nupe.scr" "${SCR32}"
  ${EndIf}
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  !insertmacro SystemView
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "ぬぺ (Nupe)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tamvek"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "https://www.example.org/nupe/"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SYSDIR\nupe.scr,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size of what it put in place, in kilobytes.
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
  ${EndIf}
  ${GetSize} "$SYSDIR" "/M=nupe.scr /S=0K /G=0" $0 $1 $2
  ${EnableX64FSRedirection}
  ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
  IntOp $0 $0 + $1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "$(CurrentSectionText)" CurrentSection
  ; The saver it replaces is kept, for the uninstaller to bring back.
  !insertmacro SystemView
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 != "$SYSDIR\nupe.scr"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "PreviousScreenSaver" "$0"
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\nupe.scr"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  ; SPI_SETSCREENSAVEACTIVE, told to every window (SPIF_SENDCHANGE).
  System::Call "user32::SystemParametersInfoW(i 17, i 1, p 0, i 2)"
SectionEnd

Function OpenScreenSaverSettings
  ; The screen-saver page of the display settings.
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
  ${EndIf}
  Exec '"$SYSDIR\control.exe" desk.cpl,,@screensaver'
  ${EnableX64FSRedirection}
FunctionEnd

Section "un.$(SaverSectionText)" UninstallSection
  SectionIn RO
  !insertmacro SystemView
  ; Nupe as the current screen saver gives way to the one it replaced, when
  ; that is still there, else to none.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 == "$SYSDIR\nupe.scr"
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "PreviousScreenSaver"
    ${If} ${RunningX64}
      ${DisableX64FSRedirection}
    ${EndIf}
    ${If} $1 != ""
    ${AndIf} ${FileExists} "$1"
      WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$1"
    ${Else}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
      WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "0"
    ${EndIf}
    ${EnableX64FSRedirection}
  ${EndIf}
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
  ${EndIf}
  ; A saver running now keeps its file until the next start of Windows.
  Delete /REBOOTOK "$SYSDIR\nupe.scr"
  ${EnableX64FSRedirection}
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.$(SettingsSectionText)" SettingsSection
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "${MAKER_KEY}"
SectionEnd

Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SettingsSection} ${SF_SELECTED}
  ${EndIf}
FunctionEnd
