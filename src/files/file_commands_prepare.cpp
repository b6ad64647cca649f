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

void FileCommands::prepareVideos(const std::vector<std::string>& sources, const std::vector<PlacedClip>& placed) {
  std::vector<std::string> placedNames;
  for (const PlacedClip& clip : placed) placedNames.push_back(clip.path);
  platform::PrepareSettings settings;
  platform::parseClipFit(platform::readSetting(FIT_SETTING, "fill"), settings.fit);
  const platform::QuestionAnswer answer = platform::askQuestion(
      prepareQuestion(host_.window(), sources, placedNames, preparedClipsFolder, static_cast<int>(settings.fit)));
  if (answer.button != PREPARE_BUTTON) return;
  if (answer.choice >= 0 && answer.choice <= static_cast<int>(platform::ClipFit::STRETCH))
    settings.fit = static_cast<platform::ClipFit>(answer.choice);
  platform::writeSetting(FIT_SETTING, platform::clipFitName(settings.fit));

  // The videos first, then the clips already on keys.
  struct Job {
    std::string source;
    std::optional<PlacedClip> key;
  };
  std::vector<Job> jobs;
  for (const std::string& source : sources) jobs.push_back({source, std::nullopt});
  for (const PlacedClip& clip : placed) jobs.push_back({clip.path, clip});

  const std::string folder = preparedClipsFolder;
  std::vector<std::string> failures;  // touched on this thread only, by posted tasks
  platform::ProgressRequest request;
  request.owner = host_.window();
  request.caption = prepareProgressCaption();
  platform::runWithProgress(request, [&](platform::ProgressReporter& reporter) {
    for (size_t i = 0; i < jobs.size() && !reporter.cancelled(); ++i) {
      const Job job = jobs[i];
      reporter.setStep(prepareProgressStep(job.source, i, jobs.size()));
      reporter.setPercent(0);
      const ClipPreparation copy = prepareClipCopy(job.source, folder, settings, [&reporter](double fraction) {
        reporter.setPercent(static_cast<int>(fraction * 100));
        return !reporter.cancelled();
      });
      if (copy.status == platform::PrepareStatus::CANCELLED) break;
      reporter.post([this, copy, job, &failures] {
        Keymap* map = keymap();
        if (copy.status != platform::PrepareStatus::PREPARED) {
          failures.push_back(printablePath(fileNamePart(job.source)) + ": " + copy.reason);
        } else if (map) {
          // Set first, so the repaint of the key shows the edited title.
          map->dirty = true;
          if (job.key)
            replacePlacedClip(*map, *job.key, copy.clipPath);
          else
            map->autoPlaceClip(copy.clipPath);
        }
      });
    }
  });
  if (!failures.empty()) showPrepareFailures(host_.window(), failures);
}
