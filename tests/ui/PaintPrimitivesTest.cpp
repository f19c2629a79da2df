// The painter of primitive lists and the device terms, checked on the pixels of an image and
// on the pages of a PDF file.
#include "reports/DeviceTerms.h"
#include "reports/PaintPrimitives.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestCases.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace telva::qtdraw {
namespace {

// The bounding box of the pixels that are not white.
QRect Inked(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

QImage Painted(const draw::DrawList& list) {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintPrimitives(painter, list);
  return image;
}

draw::Text TextAt(draw::Point at, int escapement) {
  draw::Text t;
  t.at = at;
  t.text = "Łąkowa";
  t.points = 10.0;
  t.escapement = escapement;
  return t;
}

TEST(PaintPrimitives, TextsHangFromTheirTopLeftCornerAndTurnCounterClockwise) {
  // Unturned: right of and below the anchor.
  QRect box = Inked(Painted({{TextAt({100, 100}, 0)}}));
  ASSERT_FALSE(box.isEmpty());
  EXPECT_GE(box.left(), 100);
  EXPECT_GE(box.top(), 100);
  EXPECT_LE(box.top(), 104);
  // Turned by 90 degrees: reading upwards, above the anchor and right of it.
  box = Inked(Painted({{TextAt({100, 200}, 900)}}));
  ASSERT_FALSE(box.isEmpty());
  EXPECT_LE(box.bottom(), 200);
  EXPECT_GE(box.left(), 100);
  EXPECT_GT(box.height(), box.width());
  // Turned by -90 degrees: reading downwards, below the anchor and left of it.
  box = Inked(Painted({{TextAt({100, 100}, -900)}}));
  EXPECT_GE(box.top(), 100);
  EXPECT_LE(box.right(), 100);
}

TEST(PaintPrimitives, MeasuredWidthIsThePaintedWidth) {
  QImage image(400, 300, QImage::Format_RGB32);
  DeviceMeasurer measurer(&image);
  const std::int64_t width = measurer.Width("Łąkowa", 10.0);
  const QRect box = Inked(Painted({{TextAt({100, 100}, 0)}}));
  // The ink lies within the advance, give or take the side bearings.
  EXPECT_NEAR(box.width(), static_cast<double>(width), 3.0);
  EXPECT_EQ(measurer.Height(10.0), std::llround(QFontMetricsF(ArialFont(10.0), &image).height()));
}

TEST(PaintPrimitives, ShapesInTheirColours) {
  draw::DrawList list;
  list.items.emplace_back(draw::Line{{10, 10}, {200, 10}, {{255, 0, 0}, 2}});
  list.items.emplace_back(
      draw::Polygon{{{50, 100}, {150, 100}, {100, 200}}, {{0, 0, 255}, 1}, draw::Rgb{0, 0, 255}});
  list.items.emplace_back(
      draw::Ellipse{{250, 100, 350, 160}, draw::Stroke{draw::kBlack, 1}, draw::Rgb{0, 255, 0}});
  const QImage image = Painted(list);
  EXPECT_EQ(image.pixel(100, 10), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(100, 11), qRgb(255, 0, 0));  // two pixels wide
  EXPECT_EQ(image.pixel(100, 12), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(100, 150), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(300, 130), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(250, 130), qRgb(0, 0, 0));
}

TEST(PaintPrimitives, ExposedRectangleLeavesTheRestAlone) {
  draw::DrawList list;
  list.items.emplace_back(draw::Line{{10, 10}, {50, 10}, {draw::kBlack, 1}});
  list.items.emplace_back(draw::Line{{300, 250}, {350, 250}, {draw::kBlack, 1}});
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const QRect exposed(0, 0, 100, 100);
  PaintPrimitives(painter, list, nullptr, &exposed);
  painter.end();
  EXPECT_EQ(image.pixel(30, 10), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(320, 250), qRgb(255, 255, 255));
}

// A clip rectangle cuts whatever follows at its edges, until it is lifted.
TEST(PaintPrimitives, ClipCutsWhatFollows) {
  draw::DrawList list;
  list.items.push_back(draw::Clip{draw::DeviceRect{50, 50, 150, 150}});
  list.items.push_back(TextAt({120, 100}, 0));  // reaches past the right edge
  list.items.push_back(draw::Line{{0, 120}, {399, 120}, {draw::kBlack, 3}});
  list.items.push_back(draw::Clip{});
  list.items.push_back(draw::Line{{0, 250}, {399, 250}, {draw::kBlack, 1}});
  const QImage image = Painted(list);
  const QRect clipped = Inked(image.copy(0, 0, 400, 200));
  ASSERT_FALSE(clipped.isEmpty());
  EXPECT_GE(clipped.left(), 50);
  EXPECT_LE(clipped.right(), 150);
  // After the clip is lifted the line runs across the whole image.
  const QRect free = Inked(image.copy(0, 200, 400, 100));
  EXPECT_EQ(free.left(), 0);
  EXPECT_EQ(free.right(), 399);
}

TEST(PaintPrimitives, PageBreaksStartPages) {
  test::TempDir dir;
  const QString path = QString::fromStdString((dir / "strony.pdf").string());
  {
    QPdfWriter writer(path);
    QPainter painter(&writer);
    draw::DrawList list;
    list.items.emplace_back(draw::Line{{0, 0}, {100, 100}, {draw::kBlack, 4}});
    list.items.emplace_back(draw::PageBreak{});
    list.items.emplace_back(TextAt({100, 100}, 0));
    PaintPrimitives(painter, list, &writer);
  }
  const std::string bytes = test::FileBytes(path.toStdString());
  std::size_t pages = 0;
  for (std::size_t p = bytes.find("/Type /Page\n"); p != std::string::npos;
       p = bytes.find("/Type /Page\n", p + 1))
    ++pages;
  EXPECT_EQ(pages, 2u);
}

}  // namespace
}  // namespace telva::qtdraw
