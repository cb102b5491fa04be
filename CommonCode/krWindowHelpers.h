#pragma once
// What every program does around its windows: the suite's skin, the placement beside the menu
// program's side bar, a key press as if typed, and the help file.
#include <QColor>
#include <QPixmap>
#include <QString>

#include <cstdint>

class QWidget;

// The frames a window may carry that take the skin, by their names. A window has any subset.
// maintile: the tiled background; titletle: the title bar tile; titlebtn: the title buttons.
//   vse_MainTile, els_Form, els_FormSideBar             maintile
//   els_TitleBar                                        titletle, border width 1 (a frame without one
//                                                       gets it, so its picture shows), black behind
//   els_Buttons                                         titletle
//   els_TitleButton(0..6)                               titlebtn, bold font
//   vseButton                                           titlebtn
//   the window itself                                   maintile
//   els_FormButtons, Frame1(0), Frame1(1), els_FooterBar, vseDataEntryBack, vseDateBack,
//   vseCmdBack, vseNoEdit, vseHistoryBack, vseCategoryBack, vse_Options   maintile
// A picture is read from the program directory (the file of its old name when it reads, else a
// PNG of the same base name there or in its Resources folder), else taken from the suite's
// picture store. Each frame gets the picture tiled as its background and in its "Picture"
// property, and writes its captions in black or white, whichever reads on the picture (a disabled
// control's caption greyed halfway to the picture's colour). Every step passes over its own failure (a frame the window lacks, a picture that cannot be had) and
// the next one runs; a null window does nothing.
void ApplySkin(QWidget* form);

// A text colour that reads on the background: the colour itself when it stands out enough (a
// contrast of 4.5 to 1), else the same hue darkened (on a light background) or lightened (on a
// dark one) until it does. Colours as Qt gives them.
QColor ReadableOn(const QColor& colour, const QColor& background);
// The contrast of two colours, 1 (the same) to 21 (black on white), as screen-reading guidelines
// measure it.
double ColourContrast(const QColor& a, const QColor& b);

// The picture ApplySkin gives for an old skin file name ("maintile.wmf"); a null pixmap when
// there is none. Looked up once per process and program folder: a picture file put there while
// the program runs is seen by the next start.
QPixmap LoadSkinPicture(const QString& fileName);

// Places the window 1207.5 twips right of and 832.5 twips below the centre of the screen (beside
// the menu program's side bar), in single precision:
//   left = screen width / 2 - width / 2 + 2415 / 2;  top = (screen height - height) / 2 + 1665 / 2.
void CentreForm(QWidget* form);

// One key as if typed: a key-down (down) or key-up of the virtual key, queued like real input,
// so it reaches the control that has the focus once the running event handler has returned
// (a Tab key-down moves the focus on, a Down arrow reaches the grid). A key code this system has
// no key for, or a program without a focused window, sends nothing.
void SendKey(std::int16_t virtualKey, bool down);

// The help file (its old name, "<help folder>\Korimo.chm") at its contents, or at the topic of a
// context id, in the program's help window. A missing file or topic shows nothing.
void ShowHelpContents(const QString& helpFile);
void ShowHelpContext(const QString& helpFile, std::int32_t contextId);

// The menu provider's two help ids of a window number (0 when it has none): the context id and
// the topic id. The provider is created for the one question; its failures reach the caller.
std::int32_t GetWindowHelpContext(std::int32_t window);
std::int32_t GetWindowHelpTopic(std::int32_t window);

// The help type and file of the menu provider's item with the caption (the file as the provider
// gives it); both left as they are when the provider has no such item. The provider is created
// for the one question; its failures reach the caller.
void FindHelpItem(const QString& caption, std::int16_t& helpType, QString& helpFile);
