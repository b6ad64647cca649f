// Draws the artwork of the editor panel and writes it into a resource folder.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "icon_art.h"
#include "image_files.h"
#include "skin_art.h"

int main(int argc, char** argv) {
  // Qt removes the options it knows, such as -platform, from argc and argv, so the count is
  // checked only afterwards.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resource folder>\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  bool ok = true;
  // &= does not short-circuit: after one failure the remaining files are still written, and ok
  // stays false. The folder must already exist, since opening a file does not create it.
  ok &= writeBmp4(out.filePath("skin_normal.bmp"), drawSkin(false, KeyLegends::Japanese), greyPalette());
  ok &= writeBmp4(out.filePath("skin_lit.bmp"), drawSkin(true, KeyLegends::Japanese), greyPalette());
  ok &= writeBmp4(out.filePath("skin_normal_us.bmp"), drawSkin(false, KeyLegends::Us), greyPalette());
  ok &= writeBmp4(out.filePath("skin_lit_us.bmp"), drawSkin(true, KeyLegends::Us), greyPalette());
  // The order of the images here is their order in the icon's directory.
  ok &= writeIco4(out.filePath("icon_107.ico"), {drawIcon(32), drawIcon(16)}, iconPalette());
  ok &= writeIco4(out.filePath("icon_108.ico"), {drawIcon(16)}, iconPalette());
  ok &= writeCur1(out.filePath("cursor_delete.cur"), drawDeleteCursor(), 0, 0);
  if (!ok) {
    std::fprintf(stderr, "could not write the artwork into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
