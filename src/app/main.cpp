// The program: the editor on Qt, the performance and the sound heard on SDL,
// clips and sound files on FFmpeg, the sound analysed by aubio.
//
//   velvamix [--output N] [--tempo SOURCE] [--sync LIST] [--division NOTE]
//            [--audio-input DEVICE] [--stream URL]
//            [FILE.kmp | CLIP...]                     (velvamix --help)
//
// Files named on the command line are taken as if dropped on the new editor;
// --output N plays the performances of this run on display N (1 = the first),
// the beat options choose the tempo source and what plays on the beat for
// this run, and --stream URL sends every performance of this run out live.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "app/application.h"
#include "app/app_host.h"
#include "app/beat_options.h"
#include "app/editor_hooks.h"
#include "app/globals.h"
#include "app/main_windows.h"
#include "app/osc_choice.h"
#include "app/window_procedure.h"
#include "platform/command_line.h"
#include "platform/display.h"
#include "platform/clip_preparer.h"
#include "platform/services.h"
#include "platform/termination_signals.h"
#include "backends/aubio/aubio_onset_detector.h"
#include "backends/ffmpeg/ffmpeg_audio_file_decoder.h"
#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "backends/ffmpeg/ffmpeg_sound_file_writer.h"
#include "backends/ffmpeg/ffmpeg_stream_connection.h"
#include "backends/ffmpeg/ffmpeg_video_encoder_backend.h"
#include "platform/file_dialogs.h"
#include "platform/file_kind.h"
#include "platform/keyboard_device.h"
#include "platform/message_box.h"
#include "platform/midi_input.h"
#include "platform/printable_text.h"
#include "backends/ffmpeg/ffmpeg_clip_preparer.h"
#include "platform/progress_dialog.h"
#include "platform/question_box.h"
#include "backends/qt/editor_window.h"
#include "backends/qt/key_guide_window.h"
#include "backends/qt/qt_command_line.h"
#include "backends/qt/qt_desktop.h"
#include "backends/qt/qt_display_probe.h"
#include "platform/headless_stage.h"
#include "backends/headless/memory_headless_stage.h"
#include "backends/qt/qt_list_dialog.h"
#include "backends/qt/qt_event_loop.h"
#include "backends/qt/qt_file_dialogs.h"
#include "backends/qt/qt_message_boxes.h"
#include "backends/qt/qt_progress_dialog.h"
#include "backends/qt/qt_question_box.h"
#include "backends/qt/qt_settings.h"
#include "backends/qt/qt_stream_dialog.h"
#include "backends/qt/qt_translation.h"
#include "backends/qt/qt_undo_history.h"
#include "backends/qt/qt_window_system.h"
#include "backends/liblo/liblo_osc_server.h"
#include "backends/rtmidi/rtmidi_input.h"
#include "backends/sdl/sdl_audio_capture.h"
#include "backends/sdl/sdl_audio_playback.h"
#include "backends/sdl/sdl_display.h"
#include "backends/sdl/sdl_events.h"
#include "backends/sdl/sdl_full_screen_window.h"
#include "backends/sdl/sdl_keyboard.h"
#include "platform/settings.h"
#include "platform/translation.h"
#include "platform/ui_language.h"
#include "platform/video_encoder.h"
#include "platform/video_stream.h"
#include "platform/window_system.h"
#include "resources/resources.h"
#include "stream/stream_choice.h"

namespace {

QWidget* ownerWidget(platform::WindowHandle window) { return dynamic_cast<QWidget*>(window); }

std::string fileSystemPath(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The files named on the command line, as full paths; the ones that do not
// exist or are no regular file (a named pipe would hold the editor up) are
// reported and left out.
std::vector<std::string> commandLineFiles(const std::vector<std::string>& named) {
  std::vector<std::string> files;
  for (const std::string& name : named) {
    const platform::FileKind kind = platform::fileKindOf(name);
    if (kind != platform::FileKind::REGULAR) {
      const std::string reason = platform::isNonRegularFile(kind) ? platform::notRegularFileReason(kind) : "no such file";
      std::fprintf(stderr, "velvamix: %s: %s\n", printablePath(name).c_str(), reason.c_str());
      continue;
    }
    const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(name)));
    files.push_back(fileSystemPath(info.absoluteFilePath()));
  }
  return files;
}

// Read before the QApplication, which needs a display: --help, --version
// and mistakes answer without one.
platform::CommandLine readCommandLine(int& argc, char** argv) {
  const QCoreApplication reader(argc, argv);
  return platform::qt::readCommandLine(QCoreApplication::arguments());
}

// The full-screen window of a performance on SDL; its close request and
// posted commands go to the window procedure from the event loop's pass.
class FullScreenWindows {
 public:
  platform::WindowHandle make(QPoint screenPoint, platform::WindowProcedure procedure) {
    auto window = std::make_unique<platform::sdl::SdlFullScreenWindow>(screenPoint.x(), screenPoint.y());
    if (!window->valid()) {
      std::fprintf(stderr, "velvamix: no full-screen window: %s\n", SDL_GetError());
      return nullptr;
    }
    platform::WindowHandle handle = window.get();
    window->setCloseHandler([handle, procedure] {
      if (procedure) procedure(handle, platform::WM_CLOSE, {});
    });
    window->setCommandHandler([handle, procedure](int id) {
      platform::MessageParams params;
      params.wParam = static_cast<uint32_t>(id);
      if (procedure) procedure(handle, platform::WM_COMMAND, params);
    });
    window_ = std::move(window);
    return handle;
  }
  void destroy(platform::WindowHandle window) {
    if (window == window_.get()) window_.reset();
  }

 private:
  std::unique_ptr<platform::sdl::SdlFullScreenWindow> window_;
};

// The editor's start on the backends in force: the editor window, the
// application on it, and the files named on the command line, taken once the
// loop runs. Returns the loop's exit code, 0 when no editor could be made.
int startEditor(QApplication& qtApplication, platform::qt::QtEventLoop& loop,
                const platform::ProgramOptions& options, const BeatRunOptions& beat) {
  if (const char* title = findResourceString(STRING_WINDOW_TITLE)) g_windowTitle = title;
  if (const char* name = findResourceString(STRING_CLASS_NAME)) g_className = name;
  g_currentFileName.clear();
  g_showCommand = platform::qt::EditorWindow::SHOW_NORMAL;
  useMainWindowProc(MainWindowProc);

  int exitCode = 0;
  platform::InstanceHandle instance = &qtApplication;
  registerEditorClass(instance);
  if (createEditorWindow(instance, g_showCommand)) {
    g_app = std::make_unique<Application>();
    const bool ready = g_app->initialize(appHost(), editorHooks()) == 1;
    if (options.outputDisplay) g_app->outputDisplay = *options.outputDisplay;  // for this run only
    g_app->streamUrlForRun = options.streamUrl;
    if (ready) g_app->useBeatOptions(beat);
    if (ready) g_app->listenForOsc(runOscChoice(readOscChoice(), options.oscPort, options.oscNetwork));
    if (g_mainWindow) g_mainWindow->acceptDrops(true);

    const std::vector<std::string> files = ready ? commandLineFiles(options.files) : std::vector<std::string>{};
    if (!files.empty()) {
      // Taken once the loop runs, as a drop on the fresh editor would be.
      QMetaObject::invokeMethod(
          &qtApplication,
          [files] { openStartFiles(files); },
          Qt::QueuedConnection);
    }
    exitCode = loop.run();
  }

  // The loop can only end through the editor's destruction, which has
  // deleted the application; anything left goes before its services.
  g_app.reset();
  return exitCode;
}

// A notice a backend gives on its own thread: wakes the editor's loop to call
// arrived on the application, with at most one such call waiting.
std::function<void()> loopWake(QApplication& qtApplication, std::atomic<bool>& pending, void (Application::*arrived)()) {
  return [&qtApplication, &pending, arrived] {
    if (pending.exchange(true)) return;
    QMetaObject::invokeMethod(
        &qtApplication,
        [&pending, arrived] {
          pending = false;
          if (g_app) (g_app.get()->*arrived)();
        },
        Qt::QueuedConnection);
  };
}

// The backends the program runs on: installed for the editor's whole run and
// removed after it, in the reverse order.
int runOnBackends(QApplication& qtApplication, const platform::ProgramOptions& options, const BeatRunOptions& beat) {
  // The window title stays as it is; every other text follows the locale.
  platform::qt::QtTranslation translation(platform::uiLanguageFromEnvironment());
  platform::ScopedServices translated({.translation = &translation});

  platform::qt::QtEventLoop loop;
  FullScreenWindows fullScreen;  // outlives the window system that uses it
  platform::qt::QtWindowSystem windows(loop);
  windows.makeFullScreenWindow = [&](QPoint point, platform::WindowProcedure procedure) {
    return fullScreen.make(point, procedure);
  };
  windows.destroyFullScreenWindow = [&](platform::WindowHandle window) { fullScreen.destroy(window); };
  platform::qt::QtMessageBoxes messageBoxes(ownerWidget);
  platform::qt::QtFileDialogs fileDialogs(ownerWidget);
  platform::qt::QtQuestionBoxes questionBoxes(ownerWidget);
  platform::qt::QtProgressDialogs progressDialogs(ownerWidget);
  platform::sdl::SdlDisplayBackend display;
  platform::sdl::SdlInputBackend input;
  platform::sdl::SdlAudioCaptureBackend audioCapture;
  platform::sdl::SdlAudioPlaybackBackend audioPlayback;
  platform::aubio::AubioOnsetDetectorBackend onsets;
  platform::qt::QtSettings settings;
  platform::qt::QtDesktop desktop;
  // MIDI arrives on RtMidi's threads and OSC on the server's; one queued call
  // at a time wakes the editor's loop for each (a performance reads them in
  // its frame tick). OSC listens only once the editor has read its choice.
  std::atomic<bool> midiWakePending{false};
  std::atomic<bool> oscWakePending{false};
  platform::rtmidi::RtMidiInput midi(loopWake(qtApplication, midiWakePending, &Application::midiArrived));
  platform::liblo::LibloOscServer osc;
  osc.setArrivalNotice(loopWake(qtApplication, oscWakePending, &Application::oscArrived));

  platform::qt::QtListDialogs listDialogs(ownerWidget);
  platform::qt::QtUndoHistory undoHistory;
  platform::qt::QtKeyGuide keyGuide(ownerWidget);
  platform::qt::QtStreamDialogs streamDialogs(ownerWidget);
  // Over the translation; both go when this returns, after the editor's start
  // has deleted the application.
  platform::ScopedServices installed(platform::servicesWith({
      .clips = platform::ffmpeg::ffmpegClipBackend(),
      .clipPreparer = platform::ffmpeg::ffmpegClipPreparer(),
      .videoEncoders = platform::ffmpeg::ffmpegVideoEncoderBackend(),
      .headlessStages = &platform::memory::makeHeadlessStage,
      .display = &display,
      .input = &input,
      .midi = &midi,
      .osc = &osc,
      .audioCapture = &audioCapture,
      .audioPlayback = &audioPlayback,
      .onsets = &onsets,
      .audioFiles = platform::ffmpeg::ffmpegAudioFileDecoder(),
      .soundFileWriters = platform::ffmpeg::ffmpegSoundFileWriterBackend(),
      .settings = &settings,
      .windows = &windows,
      .messageBoxes = &messageBoxes,
      .questionBoxes = &questionBoxes,
      .fileDialogs = &fileDialogs,
      .listDialogs = &listDialogs,
      .progressDialogs = &progressDialogs,
      .undoHistory = &undoHistory,
      .keyGuide = &keyGuide,
      .desktop = &desktop,
      .streamConnector = platform::ffmpeg::ffmpegStreamConnector(),
      .streamDialogs = &streamDialogs,
  }));

  // One pass of a performance per round of events; the full-screen window's
  // own events are taken within it.
  loop.onPass = [] {
    if (g_app) {
      g_app->performancePass(platform::sdl::pumpEvents);
    } else {
      platform::sdl::pumpEvents();
    }
  };

  return startEditor(qtApplication, loop, options, beat);
}

}  // namespace

int main(int argc, char** argv) {
  const platform::CommandLine commandLine = readCommandLine(argc, argv);
  std::fputs(commandLine.standardOutput.c_str(), stdout);
  std::fputs(commandLine.errorOutput.c_str(), stderr);
  if (!commandLine.run) return commandLine.exitCode;
  const platform::ProgramOptions& options = commandLine.options;
  BeatRunOptions beat;
  if (std::string error; !readBeatOptions(options, beat, error)) {
    std::fprintf(stderr, "velvamix: %s\nTry 'velvamix --help'.\n", error.c_str());
    return platform::EXIT_USAGE;
  }
  // A --stream address that can never work is a mistake on the command line.
  if (options.streamUrl) {
    if (const StreamUrlProblem problem = streamUrlProblem(*options.streamUrl); problem != StreamUrlProblem::None) {
      std::fprintf(stderr, "%s\nTry 'velvamix --help'.\n", streamUrlProblemLine(problem, *options.streamUrl).c_str());
      return platform::EXIT_USAGE;
    }
  }
  // Qt aborts where it finds no window system; this says why, and no more.
  if (const std::string missing = platform::qt::missingDisplayReason(argc, argv); !missing.empty()) {
    std::fprintf(stderr, "velvamix: needs a display: %s\n", missing.c_str());
    return EXIT_FAILURE;
  }
  // A kill or a hang-up while a render or a preparation runs in the
  // background leaves no temporary file; a pipe whose reader went away fails
  // the write instead of ending the program.
  platform::TerminationSignals cleanupOnSignals;

  QApplication qtApplication(argc, argv);
  QApplication::setApplicationName(QStringLiteral("velvamix"));
  QApplication::setDesktopFileName(QStringLiteral("velvamix"));
  return runOnBackends(qtApplication, options, beat);
}
