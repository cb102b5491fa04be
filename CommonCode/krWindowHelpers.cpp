#include "CommonCode/krWindowHelpers.h"

#include "CommonCode/krFunctions.h"
#include "platform/forms/Colours.h"
#include "platform/forms/Control.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Geometry.h"
#include "platform/forms/KeyCodes.h"
#include "platform/profile/Paths.h"
#include "platform/suite/Help.h"
#include "platform/suite/MenuProvider.h"
#include "platform/suite/Pictures.h"
#include "platform/vb/IgnoreError.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

// ---- skin ----

QPixmap ReadPicture(const QString& path) {
  const QString resolved = profile::ResolveCase(path);
  if (!QFileInfo(resolved).isFile()) return {};
  QPixmap picture;
  picture.load(resolved);  // a format Qt cannot read (the old .wmf) simply gives nothing
  return picture;
}

// The window's named children, in the order a search of the window by name meets them, read once
// for all the skin's frames: a search per frame would walk every child (a grid's parts among
// them) again for each of the two dozen names.
class SkinFrames {
 public:
  explicit SkinFrames(QWidget* form) {
    for (QWidget* child : form->findChildren<QWidget*>()) {
      QString name = child->objectName();
      if (!name.isEmpty()) named_.emplace_back(std::move(name), child);
    }
  }
  // The frame of that name (and array index, -1 for a single control); nullptr when the window
  // has none.
  QWidget* Find(const QString& name, int index) const {
    for (const auto& [childName, child] : named_) {
      if (childName == name && forms::ArrayIndex(child) == index) return child;
    }
    return nullptr;
  }

 private:
  std::vector<std::pair<QString, QWidget*>> named_;
};

// A skin picture with its average colour (the picture scaled down to one pixel), worked out once
// for each picture rather than for each frame and window it is put on.
struct SkinLook {
  QPixmap picture;
  QColor average;
};

const SkinLook& LoadSkinLook(const QString& fileName) {
  // The pictures do not change while the program runs, and one that is missing is looked for
  // through a scan of its folder for each spelling: each is looked up once per process (and per
  // program folder).
  static std::map<std::pair<QString, QString>, SkinLook> cache;
  const QString folder = GetProgramDirectory();
  auto key = std::make_pair(folder, fileName);
  if (const auto found = cache.find(key); found != cache.end()) return found->second;
  SkinLook look;
  look.picture = ReadPicture(profile::JoinPath(folder, fileName));
  const QString png = QFileInfo(fileName).completeBaseName() + QStringLiteral(".png");
  if (look.picture.isNull()) look.picture = ReadPicture(profile::JoinPath(folder, png));
  if (look.picture.isNull()) look.picture = ReadPicture(profile::JoinPath(folder, QStringLiteral("Resources/") + png));
  if (look.picture.isNull()) look.picture = suite::SkinPicture(fileName);
  if (!look.picture.isNull()) {
    look.average =
        look.picture.toImage().scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
  }
  return cache.emplace(std::move(key), std::move(look)).first->second;
}

void PutPicture(QWidget* widget, const SkinLook& look) {
  const QPixmap& picture = look.picture;
  widget->setProperty("Picture", picture);
  QPalette palette = widget->palette();
  // A picture brush's own colour is black; styles shade tabs and buttons from the window colour,
  // so it takes the picture's average colour (else a tab bar on the picture is drawn black).
  QBrush brush(picture);
  const QColor& average = look.average;
  brush.setColor(average);
  palette.setBrush(QPalette::Window, brush);
  // A caption on the picture (" Setup" on the dark title bar) in whichever of black and white reads;
  // the caption of a disabled control greyed, halfway to the picture's colour, so that it looks
  // disabled and can still be read.
  const QColor text = ReadableOn(Qt::black, average);
  palette.setColor(QPalette::Active, QPalette::WindowText, text);
  palette.setColor(QPalette::Inactive, QPalette::WindowText, text);
  palette.setColor(QPalette::Disabled, QPalette::WindowText,
                   QColor::fromRgbF((text.redF() + average.redF()) / 2, (text.greenF() + average.greenF()) / 2,
                                    (text.blueF() + average.blueF()) / 2));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// The relative luminance of a colour, as screen-reading guidelines measure it.
double Luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}



class Skinner {
 public:
  explicit Skinner(QWidget* form) : form_(form), frames_(form) {}

  // One step: the picture on the named frame, then the extra settings; a missing frame or
  // picture, or any failure inside, leaves the step undone.
  template <class Extra>
  void Step(const QString& name, int index, const QString& pictureFile, Extra extra) {
    vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] {
      QWidget* frame = name.isEmpty() ? form_ : frames_.Find(name, index);
      if (frame == nullptr) return;
      const SkinLook& look = LoadSkinLook(pictureFile);
      if (look.picture.isNull()) return;
      extra(frame);
      PutPicture(frame, look);
    });
  }
  void Step(const QString& name, int index, const QString& pictureFile) {
    Step(name, index, pictureFile, [](QWidget*) {});
  }

 private:
  QWidget* form_;
  SkinFrames frames_;
};

// ---- keys ----

// The text a key types without Shift, as the keyboard would give it.
QString KeyText(int vbKey) {
  if (vbKey >= forms::vbKeyA && vbKey <= forms::vbKeyZ) return QString(QChar(vbKey - forms::vbKeyA + 'a'));
  if ((vbKey >= forms::vbKey0 && vbKey <= forms::vbKey0 + 9) || vbKey == forms::vbKeySpace) return QString(QChar(vbKey));
  switch (vbKey) {
    case forms::vbKeyBack: return QStringLiteral("\b");
    case forms::vbKeyTab: return QStringLiteral("\t");
    case forms::vbKeyReturn: return QStringLiteral("\r");
    case forms::vbKeyEscape: return QString(QChar(27));
    default: return {};
  }
}

class QueuedKey : public QEvent {
 public:
  QueuedKey(int qtKey, bool down, QString text) : QEvent(Type()), qtKey(qtKey), down(down), text(std::move(text)) {}
  static QEvent::Type Type() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  int qtKey;
  bool down;
  QString text;
};

// Delivers queued keys to whatever has the focus when the key's turn comes, as the system's
// input queue does.
class KeyQueue : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() != QueuedKey::Type()) return QObject::event(event);
    const auto* key = static_cast<QueuedKey*>(event);
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = QApplication::activeWindow();
    if (target == nullptr) return true;
    QKeyEvent keyEvent(key->down ? QEvent::KeyPress : QEvent::KeyRelease, key->qtKey, Qt::NoModifier, key->text);
    QCoreApplication::sendEvent(target, &keyEvent);
    return true;
  }
};

KeyQueue* TheKeyQueue() {
  static QPointer<KeyQueue> queue;
  if (!queue && QCoreApplication::instance() != nullptr) {
    queue = new KeyQueue;
    queue->setParent(QCoreApplication::instance());
  }
  return queue;
}

}  // namespace

double ColourContrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& colour, const QColor& background) {
  constexpr double kReadable = 4.5;
  if (ColourContrast(colour, background) >= kReadable) return colour;
  // Towards black on a light background, towards white on a dark one, in steps of a tenth.
  const QColor target = Luminance(background) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
  QColor shade = colour;
  for (int step = 1; step <= 10 && ColourContrast(shade, background) < kReadable; ++step) {
    const double t = step / 10.0;
    shade = QColor::fromRgbF(static_cast<float>(colour.redF() + (target.redF() - colour.redF()) * t),
                             static_cast<float>(colour.greenF() + (target.greenF() - colour.greenF()) * t),
                             static_cast<float>(colour.blueF() + (target.blueF() - colour.blueF()) * t));
  }
  return shade;
}

QPixmap LoadSkinPicture(const QString& fileName) { return LoadSkinLook(fileName).picture; }

void ApplySkin(QWidget* form) {
  if (form == nullptr) return;
  const QString tile = QStringLiteral("maintile.wmf");
  const QString titleTile = QStringLiteral("titletle.jpg");
  const QString titleButton = QStringLiteral("titlebtn.jpg");
  // Each picture is looked for in the program's folder, which is a setting: read it once.
  const SettingsReadOnce settings;
  Skinner skin(form);
  for (const char* name : {"vse_MainTile", "els_Form", "els_FormSideBar"}) skin.Step(QLatin1String(name), -1, tile);
  skin.Step(QStringLiteral("els_TitleBar"), -1, titleTile, [](QWidget* bar) {
    // A border width of 1: the bar is a box with its picture drawn, which its caption's colour is
    // chosen for. A frame without a border would show what is behind it instead.
    if (auto* frame = qobject_cast<forms::Frame*>(bar)) frame->SetBorderStyle(1);
    bar->setProperty("BorderWidth", 1);
    bar->setProperty("BackColor", QVariant::fromValue<qint64>(forms::vbBlack));
    forms::ApplyBackColor(bar, forms::vbBlack);
  });
  skin.Step(QStringLiteral("els_Buttons"), -1, titleTile);
  for (int i = 0; i <= 6; ++i) {
    skin.Step(QStringLiteral("els_TitleButton"), i, titleButton, [](QWidget* button) {
      QFont font = button->font();
      font.setBold(true);
      button->setFont(font);
    });
  }
  skin.Step(QStringLiteral("vseButton"), -1, titleButton);
  skin.Step(QString(), -1, tile);  // the window itself
  skin.Step(QStringLiteral("els_FormButtons"), -1, tile);
  skin.Step(QStringLiteral("Frame1"), 0, tile);
  skin.Step(QStringLiteral("Frame1"), 1, tile);
  for (const char* name : {"els_FooterBar", "vseDataEntryBack", "vseDateBack", "vseCmdBack", "vseNoEdit",
                           "vseHistoryBack", "vseCategoryBack", "vse_Options"}) {
    skin.Step(QLatin1String(name), -1, tile);
  }
}

void CentreForm(QWidget* form) {
  if (form == nullptr) return;
  const float screenWidth = static_cast<float>(forms::ScreenWidthTwips(form));
  const float screenHeight = static_cast<float>(forms::ScreenHeightTwips(form));
  const float left = screenWidth / 2.0f - static_cast<float>(forms::WidthTwips(form)) / 2.0f + 2415.0f / 2.0f;
  const float top = (screenHeight - static_cast<float>(forms::HeightTwips(form))) / 2.0f + 1665.0f / 2.0f;
  forms::MoveTwips(form, left, top);
}

void SendKey(std::int16_t virtualKey, bool down) {
  const int qtKey = forms::QtKeyOf(virtualKey);
  KeyQueue* queue = TheKeyQueue();
  if (qtKey == 0 || queue == nullptr) return;
  QCoreApplication::postEvent(queue, new QueuedKey(qtKey, down, KeyText(virtualKey)));
}

void ShowHelpContents(const QString& helpFile) {
  if (std::unique_ptr<suite::HelpViewerComponent> viewer = suite::CreateHelpViewer()) viewer->ShowContents(helpFile);
}

void ShowHelpContext(const QString& helpFile, std::int32_t contextId) {
  if (std::unique_ptr<suite::HelpViewerComponent> viewer = suite::CreateHelpViewer()) {
    viewer->ShowContext(helpFile, contextId);
  }
}

std::int32_t GetWindowHelpContext(std::int32_t window) {
  return suite::CreateMenuProvider()->WindowHelpContext(window);
}

std::int32_t GetWindowHelpTopic(std::int32_t window) { return suite::CreateMenuProvider()->WindowHelpTopic(window); }

void FindHelpItem(const QString& caption, std::int16_t& helpType, QString& helpFile) {
  const auto provider = suite::CreateMenuProvider();
  suite::MenuItem item;
  if (!provider->FindItem(caption, item)) return;
  helpFile = item.helpFile;
  helpType = static_cast<std::int16_t>(item.helpType);
}
