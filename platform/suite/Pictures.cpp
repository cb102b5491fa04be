#include "platform/suite/Pictures.h"

#include "platform/profile/Folders.h"
#include "platform/profile/Paths.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>

#include <map>

namespace suite {
namespace {

QPixmap CheckBox(bool ticked) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(64, 64, 64), 1));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(1.5, 1.5, 12, 12));
  if (ticked) {
    painter.setPen(QPen(QColor(0, 100, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(7, 11), QPointF(12, 4)}));
  }
  return pixmap;
}

QPixmap Tile() {
  QPixmap pixmap(64, 64);
  pixmap.fill(QColor(236, 233, 216));
  QPainter painter(&pixmap);
  painter.setPen(QColor(226, 222, 204));
  for (int i = 0; i < 64; i += 8) painter.drawLine(0, i, 63, i);
  return pixmap;
}

QPixmap Bar(const QColor& top, const QColor& bottom) {
  QPixmap pixmap(32, 24);
  QPainter painter(&pixmap);
  QLinearGradient gradient(0, 0, 0, 24);
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  painter.fillRect(pixmap.rect(), gradient);
  return pixmap;
}

QPixmap DrawSkin(const QString& base) {
  if (base == QLatin1String("maintile")) return Tile();
  if (base == QLatin1String("titletle")) return Bar(QColor(60, 110, 60), QColor(30, 70, 30));
  if (base == QLatin1String("titlebtn")) return Bar(QColor(120, 160, 110), QColor(70, 110, 60));
  return {};
}

}  // namespace

QPixmap ResourcePicture(int number) {
  static std::map<int, QPixmap> cache;
  if (number != kPictureTrue && number != kPictureFalse) return {};
  auto found = cache.find(number);
  if (found == cache.end()) found = cache.emplace(number, CheckBox(number == kPictureTrue)).first;
  return found->second;
}

QPixmap SkinPicture(const QString& name) {
  static std::map<QString, QPixmap> cache;
  const QString base = QFileInfo(name).completeBaseName().toLower();
  if (base.isEmpty()) return {};
  auto found = cache.find(base);
  if (found != cache.end()) return found->second;
  QPixmap picture;
  const QString shipped = profile::ResolveCase(
      profile::JoinPath(profile::ProgramFolder(), QStringLiteral("Resources/") + base + QStringLiteral(".png")));
  if (profile::IsOrdinaryFile(shipped)) picture.load(shipped);
  if (picture.isNull()) picture = DrawSkin(base);
  cache.emplace(base, picture);
  return picture;
}

int InstalledEdition() {
  bool ok = false;
  const int edition = qEnvironmentVariable("KORIMO_EDITION").trimmed().toInt(&ok);
  return ok ? edition : 14;
}

}  // namespace suite
