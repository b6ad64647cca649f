// Another program to drag files from, as a file manager would: a small
// window that starts a drag of the files named on its command line (as a
// text/uri-list) when the left button is pressed in it. Each drag's outcome
// is printed as one line, "drag: copy", "drag: move" or "drag: ignored",
// and before it "over: copy" (or "over: ignored") whenever the window under
// the pointer answers differently: a script releases the button once the
// target has said it takes the files.
//   drag_source FILE...   (its window is titled "drag source")
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

void say(const char* what, Qt::DropAction action) {
  const char* name = action == Qt::CopyAction   ? "copy"
                     : action == Qt::MoveAction ? "move"
                     : action == Qt::LinkAction ? "link"
                                                : "ignored";
  std::printf("%s: %s\n", what, name);
  std::fflush(stdout);
}

class DragSource : public QWidget {
 public:
  explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) { setFixedSize(160, 120); }

 protected:
  void paintEvent(QPaintEvent*) override {
    // One flat colour: a screenshot finds the window by it.
    QPainter(this).fillRect(rect(), QColor(255, 0, 255));
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls(urls_);
    // On X11 exec returns at the drop, before the target has fetched the
    // files: the drag stays alive with its parent, and Qt deletes it once
    // the target says it is finished.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime.release());  // the drag owns it from here
    connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) { say("over", action); });
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    say("drag", action);
  }

 private:
  QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = QApplication::arguments();
  args.removeFirst();
  if (args.isEmpty()) {
    std::fprintf(stderr, "usage: drag_source FILE...\n");
    return 2;
  }
  QList<QUrl> urls;
  for (const QString& file : args) urls.append(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
  DragSource window(urls);
  window.setWindowTitle(QStringLiteral("drag source"));
  window.show();
  return QApplication::exec();
}
