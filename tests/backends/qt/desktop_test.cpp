/*
 * Checks that opening a folder hands the desktop a local file: URL with its non-ASCII path intact,
 * caught by a handler registered with QDesktopServices in place of the desktop.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include "backends/qt/qt_desktop.h"

namespace {

// Takes the file: URLs QDesktopServices would hand the desktop.
class FileUrls : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public Q_SLOTS:
  void open(const QUrl& url) { opened.append(url); }
};

TEST(QtDesktop, AFolderGoesToTheDesktopAsAFileUrl) {
  FileUrls urls;
  QDesktopServices::setUrlHandler("file", &urls, "open");
  platform::qt::QtDesktop desktop;
  EXPECT_TRUE(desktop.openFolder("/home/u/Videos/テイク 1"));
  // An empty path opens nothing, so the list below still holds one URL.
  EXPECT_FALSE(desktop.openFolder(""));
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_EQ(urls.opened.size(), 1);
  EXPECT_TRUE(urls.opened[0].isLocalFile());
  EXPECT_EQ(urls.opened[0].toLocalFile(), QString::fromUtf8("/home/u/Videos/テイク 1"));
}

}  // namespace

#include "desktop_test.moc"
