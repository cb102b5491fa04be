#include "platform/suite/Help.h"

#include "platform/profile/Paths.h"
#include "platform/suite/internal/FactorySlot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace suite {
namespace {

FactorySlot<HelpViewerFactory> helpViewerSlot;

// The folder that stands for a help file: its name without extension, beside it.
QString HelpFolder(const QString& helpFile) {
  const QFileInfo info(profile::NativeSpelling(helpFile.trimmed()));
  if (info.completeBaseName().isEmpty()) return {};
  const QString folder = profile::ResolveCase(profile::JoinPath(info.absolutePath(), info.completeBaseName()));
  return QFileInfo(folder).isDir() ? folder : QString();
}

// A page inside the folder; "" for a page that leaves it or does not exist.
QString PageInside(const QString& folder, const QString& relative) {
  if (relative.isEmpty() || QDir::isAbsolutePath(relative)) return {};
  const QString root = QDir(folder).canonicalPath();
  const QString page = QFileInfo(profile::ResolveCase(profile::JoinPath(folder, profile::NativeSpelling(relative))))
                           .canonicalFilePath();
  if (page.isEmpty() || !page.startsWith(root + QLatin1Char('/')) || !QFileInfo(page).isFile()) return {};
  return page;
}

QPointer<QTextBrowser>& HelpWindow() {
  static QPointer<QTextBrowser> window;
  return window;
}

class HtmlHelpViewer : public HelpViewerComponent {
 public:
  void ShowContents(const QString& helpFile) override { Show(ResolveHelpPage(helpFile)); }
  void ShowContext(const QString& helpFile, int contextId) override { Show(ResolveHelpPage(helpFile, contextId)); }
  void CloseAll() override {
    if (HelpWindow()) HelpWindow()->close();
  }

 private:
  static void Show(const QString& page) {
    if (page.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QPointer<QTextBrowser>& window = HelpWindow();
    if (!window) {
      window = new QTextBrowser;
      window->setAttribute(Qt::WA_DeleteOnClose);
      window->setOpenExternalLinks(false);
      window->setWindowTitle(QObject::tr("Help"));
      window->resize(640, 480);
    }
    window->setSource(QUrl::fromLocalFile(page));
    window->showNormal();
    window->raise();
    window->activateWindow();
  }
};

}  // namespace

std::unique_ptr<HelpViewerComponent> CreateHelpViewer() {
  if (HelpViewerFactory factory = helpViewerSlot.Get()) return factory();
  return std::make_unique<HtmlHelpViewer>();
}

void SetHelpViewerFactory(HelpViewerFactory factory) { helpViewerSlot.Set(std::move(factory)); }
HelpViewerFactory CurrentHelpViewerFactory() { return helpViewerSlot.Get(); }

QString ResolveHelpPage(const QString& helpFile) {
  const QString folder = HelpFolder(helpFile);
  return folder.isEmpty() ? QString() : PageInside(folder, QStringLiteral("index.html"));
}

QString ResolveHelpPage(const QString& helpFile, int contextId) {
  const QString folder = HelpFolder(helpFile);
  if (folder.isEmpty()) return {};
  QFile map(profile::ResolveCase(profile::JoinPath(folder, QStringLiteral("context.map"))));
  if (!map.open(QIODevice::ReadOnly)) return {};
  const QStringList lines = QString::fromUtf8(map.readAll()).split(QLatin1Char('\n'));
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0) continue;
    bool ok = false;
    const int id = line.left(equals).trimmed().toInt(&ok);
    if (ok && id == contextId) return PageInside(folder, line.mid(equals + 1).trimmed());
  }
  return {};
}

QString ShownHelpPage() {
  const QPointer<QTextBrowser>& window = HelpWindow();
  if (!window || !window->isVisible()) return {};
  return window->source().toLocalFile();
}

RecordingHelpViewer::RecordingHelpViewer() : calls_(std::make_shared<std::vector<HelpCall>>()) {}

const std::vector<HelpCall>& RecordingHelpViewer::Calls() const { return *calls_; }

std::unique_ptr<HelpViewerComponent> RecordingHelpViewer::MakeComponent() const {
  class Recorder : public HelpViewerComponent {
   public:
    explicit Recorder(std::shared_ptr<std::vector<HelpCall>> calls) : calls_(std::move(calls)) {}
    void ShowContents(const QString& helpFile) override { calls_->push_back({HelpCall::kContents, helpFile, 0}); }
    void ShowContext(const QString& helpFile, int contextId) override {
      calls_->push_back({HelpCall::kContext, helpFile, contextId});
    }
    void CloseAll() override { calls_->push_back({HelpCall::kCloseAll, QString(), 0}); }

   private:
    std::shared_ptr<std::vector<HelpCall>> calls_;
  };
  return std::make_unique<Recorder>(calls_);
}

}  // namespace suite
