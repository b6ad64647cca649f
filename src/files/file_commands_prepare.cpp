/*
 * Asks how videos and pictures should be turned into clips, then makes the copies behind a
 * progress dialog and puts them on keys. The worker function converts one job after another and
 * posts a task for each result; only those tasks touch the keymap and the list of failures. The
 * failures are shown together once the progress dialog has ended.
 */
#include <optional>
#include <string>
#include <vector>

#include "files/clip_preparation.h"
#include "files/file_commands.h"
#include "files/file_messages.h"
#include "files/path_names.h"
#include "files/placed_clip.h"
#include "perform/editor_host.h"
#include "perform/keymap.h"
#include "platform/printable_text.h"
#include "platform/progress_dialog.h"
#include "platform/question_box.h"
#include "platform/settings.h"

namespace {
const char FIT_SETTING[] = "prepare/fit";
}

std::optional<platform::PrepareSettings> FileCommands::askToPrepare(const std::vector<std::string>& sources,
                                                                    const std::vector<std::string>& faster) {
  platform::PrepareSettings settings;
  // The fit used last time is preselected, or "fill" when none is stored.
  platform::parseClipFit(platform::readSetting(FIT_SETTING, "fill"), settings.fit);
  const platform::QuestionAnswer answer = platform::askQuestion(
      prepareQuestion(host_.window(), sources, faster, preparedClipsFolder, static_cast<int>(settings.fit)));
  // Any other button leaves here, before the setting is written, so a fit picked and then skipped
  // is not remembered.
  if (answer.button != PREPARE_BUTTON) return std::nullopt;
  // A choice outside the ClipFit range keeps the fit read above, so the cast never makes an
  // invalid value.
  if (answer.choice >= 0 && answer.choice <= static_cast<int>(platform::ClipFit::STRETCH))
    settings.fit = static_cast<platform::ClipFit>(answer.choice);
  platform::writeSetting(FIT_SETTING, platform::clipFitName(settings.fit));
  return settings;
}

void FileCommands::prepareClips(const std::vector<PrepareJob>& jobs, const platform::PrepareSettings& settings) {
  const std::string folder = preparedClipsFolder;
  std::vector<std::string> failures;  // touched on this thread only, by posted tasks
  platform::ProgressRequest request;
  request.owner = host_.window();
  request.caption = prepareProgressCaption();
  platform::runWithProgress(request, [&](platform::ProgressReporter& reporter) {
    for (size_t i = 0; i < jobs.size() && !reporter.cancelled(); ++i) {
      const PrepareJob job = jobs[i];
      reporter.setStep(prepareProgressStep(job.source, i, jobs.size()));
      reporter.setPercent(0);
      const ClipPreparation copy = prepareClipCopy(job.source, folder, settings, [&reporter](double fraction) {
        // The fraction is cut to a whole percent: 0.427 gives 42. The value returned below tells
        // the conversion whether to go on.
        reporter.setPercent(static_cast<int>(fraction * 100));
        return !reporter.cancelled();
      });
      if (copy.status == platform::PrepareStatus::CANCELLED) break;
      // copy and job are captured by value, because the loop may have moved on to the next job by
      // the time the task runs.
      reporter.post([this, copy, job, &failures] {
        Keymap* map = keymap();
        if (copy.status != platform::PrepareStatus::PREPARED) {
          failures.push_back(printablePath(fileNamePart(job.source)) + ": " + copy.reason);
          return;
        }
        if (!map) return;
        // Set first, so the repaint of the key shows the edited title.
        const bool wasDirty = map->dirty;
        map->dirty = true;
        // Tried first, so the copy lands on its kept key if that key can still take it.
        bool placed = job.key && replacePlacedClip(*map, *job.key, copy.clipPath);
        // A copy of a clip on a key that changed meanwhile is not needed; a
        // copy whose kept key was taken goes on the first free one.
        if (!placed && (!job.key || job.key->path != job.source)) placed = map->autoPlaceClip(copy.clipPath) != 0;
        // Nothing was placed, so the keymap gets back the edited state it had before this task.
        if (!placed) map->dirty = wasDirty;
      });
    }
  });
  if (!failures.empty()) showPrepareFailures(host_.window(), failures);
}
