#include "skin_art.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace {

constexpr int WIDTH = 615;
constexpr int HEIGHT = 240;

QColor grey(int level) { return QColor(level * 17, level * 17, level * 17); }

// Grey levels of the faceplate.
constexpr int BODY = 4;
constexpr int BODY_LIGHT = 6;
constexpr int BODY_DARK = 2;
constexpr int ENGRAVE = 9;
constexpr int BOX_FILL = 1;
constexpr int BOX_EDGE = 7;
constexpr int LAMP = 14;
constexpr int LAMP_EDGE = 15;
constexpr int KEY_FILL = 2;
constexpr int KEY_EDGE = 8;
constexpr int KEY_TEXT = 11;

QFont font(int pixels, bool bold, bool condensed = false) {
  QFont f(condensed ? "DejaVu Sans Condensed" : "DejaVu Sans");
  f.setPixelSize(pixels);
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

// Inclusive pixel rectangles, drawn without anti-aliasing.
void fill(QPainter& p, int x0, int y0, int x1, int y1, int level) {
  p.fillRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1, grey(level));
}

void outline(QPainter& p, int x0, int y0, int x1, int y1, int level) {
  fill(p, x0, y0, x1, y0, level);
  fill(p, x0, y1, x1, y1, level);
  fill(p, x0, y0, x0, y1, level);
  fill(p, x1, y0, x1, y1, level);
}

// Raised (light top-left) or sunken (dark top-left) one-pixel bevel.
void bevel(QPainter& p, int x0, int y0, int x1, int y1, int light, int dark) {
  fill(p, x0, y0, x1, y0, light);
  fill(p, x0, y0, x0, y1, light);
  fill(p, x0, y1, x1, y1, dark);
  fill(p, x1, y0, x1, y1, dark);
}

void text(QPainter& p, int x0, int y0, int x1, int y1, const QString& s, int level, const QFont& f,
          int align = Qt::AlignCenter) {
  p.setFont(f);
  p.setPen(grey(level));
  p.drawText(QRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1), align, s);
}

// A lamp box: dark glass when off, bright when lit; the caption inverts.
void lampBox(QPainter& p, int x0, int y0, int x1, int y1, bool lit) {
  outline(p, x0, y0, x1, y1, lit ? LAMP_EDGE : BOX_EDGE);
  if (lit) {
    fill(p, x0 + 1, y0 + 1, x1 - 1, y1 - 1, LAMP);
    fill(p, x0 + 1, y0 + 1, x1 - 1, y0 + 1, 15);
    fill(p, x0 + 1, y1 - 1, x1 - 1, y1 - 1, 12);
  } else {
    fill(p, x0 + 1, y0 + 1, x1 - 1, y1 - 1, BOX_FILL);
    fill(p, x0 + 1, y0 + 1, x1 - 1, y0 + 1, 0);
  }
}

int lampText(bool lit) { return lit ? 1 : 10; }

int bankLeft(int bank) { return bank < 4 ? 16 + 38 * bank - 7 : bank < 8 ? 16 + 38 * bank : 16 + 38 * bank + 16; }

void drawFaceplate(QPainter& p) {
  fill(p, 0, 0, WIDTH - 1, HEIGHT - 1, BODY);
  bevel(p, 0, 0, WIDTH - 1, HEIGHT - 1, BODY_LIGHT, 1);
  bevel(p, 1, 1, WIDTH - 2, HEIGHT - 2, 5, BODY_DARK + 1);
  // Engraved group captions above the lamp rows.
  const QFont small = font(9, true);
  text(p, 9, 3, 159, 14, "BANK  1 - 4", 8, small, Qt::AlignLeft | Qt::AlignVCenter);
  text(p, 168, 3, 318, 14, "BANK  5 - 8", 8, small, Qt::AlignLeft | Qt::AlignVCenter);
  text(p, 336, 3, 486, 14, "BANK  9 - 12", 8, small, Qt::AlignLeft | Qt::AlignVCenter);
  text(p, 493, 3, 571, 14, "TRANSPORT", 8, small, Qt::AlignLeft | Qt::AlignVCenter);
  // Brackets tying each group of four lamps together.
  for (int g = 0; g < 3; ++g) {
    const int x0 = bankLeft(4 * g);
    const int x1 = bankLeft(4 * g + 3) + 36;
    fill(p, x0 + 70, 9, x1, 9, 6);
  }
  fill(p, 558, 9, 571, 9, 6);
}

void drawBankLamps(QPainter& p, bool lit) {
  const QFont f = font(11, true);
  for (int i = 0; i < 12; ++i) {
    const int x = bankLeft(i);
    lampBox(p, x, 16, x + 36, 32, lit);
    text(p, x + 1, 17, x + 35, 31, QString("F%1").arg(i + 1), lampText(lit), f);
  }
}

void drawStatusRow(QPainter& p, bool lit) {
  const QFont caption = font(10, true);
  // KEY SET: the current bank shows in its left end.
  lampBox(p, 9, 35, 318, 51, lit);
  fill(p, 46, 36, 46, 50, lit ? 12 : BOX_EDGE);
  text(p, 9, 36, 45, 50, "F1", lampText(lit), font(11, true));
  text(p, 54, 36, 316, 50, "KEY SET", lampText(lit), caption, Qt::AlignLeft | Qt::AlignVCenter);
  for (int i = 0; i < 14; ++i) fill(p, 128 + 13 * i, 42, 128 + 13 * i + 8, 44, lit ? 12 : 3);

  lampBox(p, 336, 35, 486, 51, lit);
  text(p, 336, 36, 486, 50, "AUTOPILOT", lampText(lit), caption);

  // Stop and play.
  lampBox(p, 493, 35, 509, 51, lit);
  fill(p, 498, 40, 504, 46, lit ? 1 : 10);
  lampBox(p, 513, 35, 529, 51, lit);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(grey(lit ? 1 : 10));
  p.drawPolygon(QPolygonF({QPointF(518, 39.5), QPointF(525.5, 43.5), QPointF(518, 47.5)}));
  p.setRenderHint(QPainter::Antialiasing, false);

  // MODE: three small squares.
  lampBox(p, 536, 35, 571, 51, lit);
  for (int i = 0; i < 3; ++i) {
    const int x = 541 + 10 * i;
    if (lit) {
      fill(p, x, 40, x + 6, 46, 2);
    } else {
      outline(p, x, 40, x + 6, 46, 9);
    }
  }
  text(p, 536, 18, 571, 31, "MODE", 8, font(9, true));
}

// A key cap whose top face spans (x0, y0)..(x1, y1); legend in its corner.
void keyCap(QPainter& p, int x0, int y0, int x1, int y1, const QString& legend, bool centred = false) {
  fill(p, x0 + 1, y0 + 1, x1 + 1, y1 + 1, 1);  // shadow on the well floor
  fill(p, x0, y0, x1, y1, KEY_EDGE);
  fill(p, x0 + 1, y0 + 1, x1 - 1, y1 - 1, KEY_FILL);
  fill(p, x0 + 1, y0 + 1, x1 - 1, y0 + 1, 3);
  if (!legend.isEmpty()) {
    if (centred) {
      text(p, x0 + 1, y0 + 1, x1 - 1, y1 - 1, legend, KEY_TEXT, font(10, true, true));
    } else {
      text(p, x0 + 3, y0 + 2, x1 - 2, y1 - 2, legend, KEY_TEXT, font(10, true), Qt::AlignLeft | Qt::AlignTop);
    }
  }
}

// The legends of the keys around the 40 clip keys (whose own legends are the
// same on both keyboards). The US keyboard's are those of the same physical
// keys, the same scan codes: ^ is its =, @ and [ its [ and ], : its ', the ]
// beside Enter its \, the key left of 1 its `; the Japanese keyboard's yen
// key and the \ left of right Shift have no US counterpart and stay blank.
struct OuterLegends {
  const char* leftOfOne;  // the key left of 1: the picture's Esc, a US backquote
  const char* row0[3];    // right of 0
  const char* row1[2];    // right of P
  const char* row2[2];    // right of ;
  const char* row3;       // right of /
};

const OuterLegends JAPANESE_LEGENDS = {"Esc", {"-", "^", "\u00a5"}, {"@", "["}, {":", "]"}, "\\"};
const OuterLegends US_LEGENDS = {"`", {"-", "=", ""}, {"[", "]"}, {"'", "\\"}, ""};

void drawKeyboard(QPainter& p, KeyLegends keyboard) {
  const OuterLegends& outer = keyboard == KeyLegends::Us ? US_LEGENDS : JAPANESE_LEGENDS;
  // The well the keys sit in.
  fill(p, 6, 59, 575, 235, 3);
  bevel(p, 5, 58, 576, 236, BODY_DARK, BODY_LIGHT);

  static const char* const legends[4][10] = {
      {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"},
      {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"},
      {"A", "S", "D", "F", "G", "H", "J", "K", "L", ";"},
      {"Z", "X", "C", "V", "B", "N", "M", ",", ".", "/"},
  };
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 10; ++c) {
      const int x = 44 + 35 * c;
      const int y = 69 + 32 * r;
      keyCap(p, x, y, x + 32, y + 24, legends[r][c]);
    }
  }
  auto rowTop = [](int r) { return 69 + 32 * r; };
  auto col = [](int c) { return 44 + 35 * c; };
  // One key of the grid's size at column c of row r.
  auto smallKey = [&](int c, int r, const char* legend) {
    keyCap(p, col(c), rowTop(r), col(c) + 32, rowTop(r) + 24, QString::fromUtf8(legend));
  };
  // Left column: a word is centred, a character sits in the corner like the
  // clip keys' legends.
  const char* left[4] = {outer.leftOfOne, "Tab", "Caps", "Shift"};
  for (int r = 0; r < 4; ++r) {
    const QString legend = QString::fromUtf8(left[r]);
    keyCap(p, 9, rowTop(r), 41, rowTop(r) + 24, legend, legend.size() > 1);
  }
  // Right of the grid.
  for (int i = 0; i < 3; ++i) smallKey(10 + i, 0, outer.row0[i]);
  keyCap(p, col(13), rowTop(0), 572, rowTop(0) + 24, "BS", true);
  for (int i = 0; i < 2; ++i) smallKey(10 + i, 1, outer.row1[i]);
  for (int i = 0; i < 2; ++i) smallKey(10 + i, 2, outer.row2[i]);
  smallKey(10, 3, outer.row3);
  keyCap(p, col(11), rowTop(3), 572, rowTop(3) + 24, "Shift", true);

  // Enter: an upside-down L over rows 1 and 2.
  {
    const int x0 = col(12);
    const int xs = col(13);
    const int x1 = 572;
    const int y0 = rowTop(1);
    const int ym = rowTop(1) + 24;
    const int y1 = rowTop(2) + 24;
    fill(p, x0 + 1, y0 + 1, x1 + 1, ym + 1, 1);
    fill(p, xs + 1, y0 + 1, x1 + 1, y1 + 1, 1);
    fill(p, x0, y0, x1, ym, KEY_EDGE);
    fill(p, xs, y0, x1, y1, KEY_EDGE);
    fill(p, x0 + 1, y0 + 1, x1 - 1, ym - 1, KEY_FILL);
    fill(p, xs + 1, y0 + 1, x1 - 1, y1 - 1, KEY_FILL);
    fill(p, x0 + 1, y0 + 1, x1 - 1, y0 + 1, 3);
    text(p, xs + 1, y0 + 1, x1 - 1, y1 - 1, "Enter", KEY_TEXT, font(10, true, true));
  }

  // Bottom row.
  const int y = rowTop(4);
  keyCap(p, 9, y, 58, y + 24, "Ctrl", true);
  keyCap(p, 62, y, 104, y + 24, "Alt", true);
  keyCap(p, 108, y, 355, y + 24, "");
  text(p, 109, y + 1, 354, y + 23, "SPACE", 6, font(9, true));
  keyCap(p, 359, y, 401, y + 24, "Alt", true);
  keyCap(p, 405, y, 454, y + 24, "Ctrl", true);
  const char* arrows[4] = {"\u2190", "\u2193", "\u2191", "\u2192"};
  for (int i = 0; i < 4; ++i) {
    const int x = 464 + 28 * i;
    keyCap(p, x, y, x + 24, y + 24, QString::fromUtf8(arrows[i]), true);
  }
}

void drawSeparator(QPainter& p) {
  fill(p, 578, 8, 578, 232, 1);
  fill(p, 579, 8, 579, 232, BODY_LIGHT);
}

enum class Glyph { Help, Disk, Open, Run, LetterL, LetterM };

void drawGlyph(QPainter& p, Glyph g, double cx, double cy, const QColor& ink, const QColor& paper) {
  p.save();
  p.translate(cx, cy);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  switch (g) {
    case Glyph::Help:
      p.setFont(font(13, true));
      p.setPen(ink);
      p.drawText(QRectF(-8, -8.5, 16, 16), Qt::AlignCenter, "?");
      break;
    case Glyph::Disk: {
      p.drawRect(QRectF(-5, -5, 10, 10));
      p.setBrush(paper);
      p.drawRect(QRectF(-3, -5, 6, 3.5));
      p.drawRect(QRectF(-3, 1, 6, 3));
      p.setBrush(ink);
      p.drawRect(QRectF(0.5, -4.5, 1.5, 2.5));
      break;
    }
    case Glyph::Open: {
      QPainterPath back;
      back.moveTo(-6, -4);
      back.lineTo(-2, -4);
      back.lineTo(-1, -2.5);
      back.lineTo(4.5, -2.5);
      back.lineTo(4.5, 4.5);
      back.lineTo(-6, 4.5);
      back.closeSubpath();
      p.drawPath(back);
      QPainterPath flap;
      flap.moveTo(-4, -0.5);
      flap.lineTo(6.5, -0.5);
      flap.lineTo(4.5, 4.5);
      flap.lineTo(-6, 4.5);
      flap.closeSubpath();
      p.setBrush(paper);
      p.drawPath(flap);
      p.setPen(QPen(ink, 1.2));
      p.setBrush(Qt::NoBrush);
      p.drawPath(flap);
      break;
    }
    case Glyph::Run: {
      p.drawEllipse(QPointF(1.8, -5.2), 1.8, 1.8);
      QPen limb(ink, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      p.setPen(limb);
      p.setBrush(Qt::NoBrush);
      p.drawLine(QPointF(0.8, -2.6), QPointF(-0.8, 1.8));                                          // body
      p.drawPolyline(QPolygonF({QPointF(-4.2, -0.6), QPointF(-1.6, -2.4), QPointF(0.8, -2.6),     // arms
                                QPointF(2.4, -0.4), QPointF(4.6, -0.8)}));
      p.drawPolyline(QPolygonF({QPointF(-0.8, 1.8), QPointF(2.4, 3.4), QPointF(2.0, 6.2)}));     // front leg
      p.drawPolyline(QPolygonF({QPointF(-0.8, 1.8), QPointF(-2.4, 4.4), QPointF(-5.2, 4.6)}));   // back leg
      break;
    }
    case Glyph::LetterL:
    case Glyph::LetterM:
      p.setFont(font(12, true));
      p.setPen(ink);
      p.drawText(QRectF(-8, -8.5, 16, 16), Qt::AlignCenter, g == Glyph::LetterL ? "L" : "M");
      break;
  }
  p.restore();
}

// Side button n in its 20x20 cell at (585, 22n - 7); the round cap keeps a
// one-pixel margin so the cell's edge is plain faceplate in both skins.
void drawSideButton(QPainter& p, int n, bool pressed) {
  const double cx = 594.5;
  const double cy = 22 * n - 7 + 9.5;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  // Bezel ring.
  p.setBrush(grey(1));
  p.drawEllipse(QPointF(cx, cy), 8.5, 8.5);
  QLinearGradient rim(cx - 8, cy - 8, cx + 8, cy + 8);
  rim.setColorAt(0, grey(pressed ? 3 : 12));
  rim.setColorAt(1, grey(pressed ? 11 : 2));
  p.setBrush(rim);
  p.drawEllipse(QPointF(cx, cy), 7.5, 7.5);
  p.setBrush(grey(pressed ? 12 : 8));
  p.drawEllipse(QPointF(cx + (pressed ? 0.5 : 0), cy + (pressed ? 0.5 : 0)), 6.2, 6.2);
  p.restore();
  static const Glyph glyphs[6] = {Glyph::Help, Glyph::Disk, Glyph::Open, Glyph::Run, Glyph::LetterL, Glyph::LetterM};
  const double shift = pressed ? 1.0 : 0.0;
  drawGlyph(p, glyphs[n - 1], cx + shift, cy + shift, grey(pressed ? 0 : 15), grey(pressed ? 12 : 8));
}

void drawLogo(QPainter& p) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  // Reading upwards in the column under the buttons (x 585-603).
  p.translate(585, 229);
  p.rotate(-90);
  QFont f("DejaVu Sans");
  f.setPixelSize(15);
  f.setBold(true);
  f.setItalic(true);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  p.setFont(f);
  p.setPen(grey(1));
  p.drawText(QRectF(1, 1, 82, 18), Qt::AlignLeft | Qt::AlignVCenter, "Velvamix");
  p.setPen(grey(13));
  p.drawText(QRectF(0, 0, 82, 18), Qt::AlignLeft | Qt::AlignVCenter, "Velvamix");
  p.restore();
}

}  // namespace

QVector<QRgb> greyPalette() {
  QVector<QRgb> palette;
  for (int i = 0; i < 16; ++i) palette.append(qRgb(i * 17, i * 17, i * 17));
  return palette;
}

QImage drawSkin(bool lit, KeyLegends legends) {
  QImage image(WIDTH, HEIGHT, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  drawFaceplate(p);
  drawBankLamps(p, lit);
  drawStatusRow(p, lit);
  drawKeyboard(p, legends);
  drawSeparator(p);
  for (int n = 1; n <= 6; ++n) drawSideButton(p, n, lit);
  drawLogo(p);
  return image;
}
