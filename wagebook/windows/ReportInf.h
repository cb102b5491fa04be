#pragma once
// A report descriptor: what a report reads and how it is listed. Nothing in the wage book
// creates one; it is kept for the reports that describe themselves this way.
#include <QPixmap>
#include <QString>

#include <cstdint>

namespace wagebook {

class ReportInf {
 public:
  // Only the first value assigned takes effect.
  QString Id() const { return id_; }
  void SetId(const QString& value);

  std::int32_t Row() const { return row_; }
  void SetRow(std::int32_t value) { row_ = value; }
  QString name() const { return name_; }
  void Setname(const QString& value) { name_ = value; }
  QString datasource() const { return datasource_; }
  void Setdatasource(const QString& value) { datasource_ = value; }
  QString QueryName() const { return queryName_; }
  void SetQueryName(const QString& value) { queryName_ = value; }
  // A text of 50 characters: longer values are cut, shorter ones padded with blanks.
  QString Datatable() const { return datatable_; }
  void SetDatatable(const QString& value);
  QString Crystalname() const { return crystalname_; }
  void SetCrystalname(const QString& value) { crystalname_ = value; }
  QString tag() const { return tag_; }
  void Settag(const QString& value) { tag_ = value; }
  std::uint8_t level() const { return level_; }
  void Setlevel(std::uint8_t value) { level_ = value; }
  std::uint8_t order() const { return order_; }
  void Setorder(std::uint8_t value) { order_ = value; }
  std::uint8_t suboption() const { return suboption_; }
  void Setsuboption(std::uint8_t value) { suboption_ = value; }
  std::int16_t GST() const { return gst_; }
  void SetGST(std::int16_t value) { gst_ = value; }
  QString details() const { return details_; }
  void Setdetails(const QString& value) { details_ = value; }
  QPixmap Picture() const { return picture_; }
  void SetPicture(const QPixmap& value) { picture_ = value; }

 private:
  bool idSet_ = false;
  QString id_;
  std::int32_t row_ = 0;
  QString name_, datasource_, queryName_;
  QString datatable_ = QString(50, QLatin1Char(' '));
  QString crystalname_, tag_;
  std::uint8_t level_ = 0, order_ = 0, suboption_ = 0;
  std::int16_t gst_ = 0;
  QString details_;
  QPixmap picture_;
};

}  // namespace wagebook
