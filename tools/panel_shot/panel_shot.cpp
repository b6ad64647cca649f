// Paints the editor panel as a performer sees it while editing a bank of
// clips, and writes it as a PNG to the path given. With --takes DIR it paints
// the bare panel of a start whose takes are in DIR instead (the end-to-end
// test compares the AUTOPILOT box with it). The keyboard's legends are those
// of the environment's language (LANGUAGE=en: a US keyboard's).
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clips/thumbnail.h"
#include "panel/panel.h"
#include "perform/editor_host.h"
#include "perform/keymap.h"
#include "takes/take_archive.h"
#include "support/recording_window.h"
#include "backends/qt/qt_drawing.h"
#include "backends/qt/qt_translation.h"
#include "platform/services.h"
#include "platform/ui_language.h"
#include "resources/resources.h"
#include "scene_thumbnails.h"

namespace {

// The editor as the panel sees it: one keymap, the recording window, the
// program's title and, with --takes, the takes folder of a fresh start.
class ShotHost : public EditorHost {
 public:
  Keymap* keymap() override { return &keymap_; }
  platform::WindowHandle window() override { return &window_; }
  std::string windowTitle() override { return title_; }
  std::string currentFileName() override { return fileName_; }
  void setCurrentFileName(const std::string& name) override { fileName_ = name; }
  void repaintAll() override {
    if (panel) panel->repaintAll();
  }
  // A fresh start shows the newest take, played once; a take read from the
  // folder is saved.
  AutopilotView autopilotView() override {
    AutopilotView view;
    if (!takes) return view;
    view.shown = true;
    const std::vector<TakeSummary> list = takes->list();
    if (list.empty()) return view;
    const TakeSummary& newest = list.front();
    const std::string when = newest.when.size() >= 19 ? newest.when.substr(5) : newest.when;
    view.take = when + "  " + takeLengthText(newest.lengthMs);
    return view;
  }

  explicit ShotHost(std::string title) : title_(std::move(title)) {}
  std::string shownTitle() const { return window_.title(); }

  Panel* panel = nullptr;                // not owned
  std::unique_ptr<TakeArchive> takes;

 private:
  Keymap keymap_;
  platform::memory::RecordingWindow window_;
  std::string title_;
  std::string fileName_;
};

void placeScene(Keymap& keymap, int bank, int index, int scene) {
  auto slot = std::make_unique<KeySlot>();
  slot->setClip("scene" + std::to_string(scene) + ".avi");
  slot->thumbnail = std::make_unique<Thumbnail>();
  paintScene(*slot->thumbnail, scene);
  keymap.slots[bank][Keymap::keyCodeForIndex(index)] = std::move(slot);
  keymap.bankUsed[bank] = true;
}

// Bank 2 with eleven clips shown, banks 0 and 7 lit as used, the clip of
// key 14 dragged towards (300, 120), side button 6 held down, the keymap
// edited.
QImage paintPanelInUse(ShotHost& host, Panel& panel) {
  Keymap& keymap = *host.keymap();
  const int keys[] = {0, 1, 2, 5, 11, 14, 22, 23, 27, 31, 36};
  int scene = 0;
  for (int index : keys) placeScene(keymap, 2, index, scene++);
  placeScene(keymap, 0, 3, 0);
  placeScene(keymap, 7, 3, 0);
  keymap.currentBank = 2;
  host.setCurrentFileName("live_set.kmp");
  keymap.dirty = true;
  int kx = 0;
  int ky = 0;
  Panel::keyOrigin(14, kx, ky);
  panel.onButtonDown(kx + 12, ky + 10);
  panel.onMouseMove(300, 120);
  panel.pressedButton = 6;

  QImage image(PANEL_WIDTH, PANEL_HEIGHT, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  platform::qt::QtPaintTarget target(painter);
  panel.paint(target);
  return image;
}

QImage paintBarePanel(Panel& panel) {
  QImage image(PANEL_WIDTH, PANEL_HEIGHT, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  platform::qt::QtPaintTarget target(painter);
  panel.paint(target);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  const bool withTakes = argc == 4 && std::string(argv[2]) == "--takes";
  if (argc != 2 && !withTakes) {
    std::fprintf(stderr, "usage: panel_shot OUTPUT.png [--takes DIR]\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The legends of the keyboard picture follow the language, as in the program.
  platform::qt::QtTranslation translation(platform::uiLanguageFromEnvironment());
  platform::ScopedServices translated({.translation = &translation});

  const char* title = findResourceString(STRING_WINDOW_TITLE);
  ShotHost host(title ? title : "");
  Panel panel(host);
  host.panel = &panel;
  panel.loadSkin();

  if (withTakes) {
    host.takes = std::make_unique<TakeArchive>(argv[3], nullptr);
    host.takes->waitIdle();
  }
  const QImage image = withTakes ? paintBarePanel(panel) : paintPanelInUse(host, panel);
  const bool saved = image.save(QString::fromLocal8Bit(argv[1]), "PNG");
  const std::string shownTitle = host.shownTitle();
  if (!saved) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
    return 1;
  }
  std::printf("title: %s\n", shownTitle.c_str());
  return 0;
}
