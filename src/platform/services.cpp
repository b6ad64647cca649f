/*
 * Keeps the program's table of services and lets scopes replace entries for as long as they live.
 * A scope puts its whole table in force when it begins; when one ends, the table is rebuilt from
 * the scopes still alive, so they may end in any order. servicesWith prepares a table for a scope
 * from the one in force.
 */
#include "platform/services.h"

#include <vector>

namespace platform {
namespace {

Services g_services;
std::vector<const ScopedServices*> g_scopes;  // live, in the order they began

// Calls visit(a.field, b.field, c.field) for every service, so that a new
// field cannot be forgotten.
template <typename Visit>
void forEachService(Services& a, const Services& b, const Services& c, Visit visit) {
  visit(a.clips, b.clips, c.clips);
  visit(a.clipPreparer, b.clipPreparer, c.clipPreparer);
  visit(a.videoEncoders, b.videoEncoders, c.videoEncoders);
  visit(a.headlessStages, b.headlessStages, c.headlessStages);
  visit(a.display, b.display, c.display);
  visit(a.input, b.input, c.input);
  visit(a.midi, b.midi, c.midi);
  visit(a.osc, b.osc, c.osc);
  visit(a.audioCapture, b.audioCapture, c.audioCapture);
  visit(a.audioPlayback, b.audioPlayback, c.audioPlayback);
  visit(a.onsets, b.onsets, c.onsets);
  visit(a.audioFiles, b.audioFiles, c.audioFiles);
  visit(a.soundFileWriters, b.soundFileWriters, c.soundFileWriters);
  visit(a.programClock, b.programClock, c.programClock);
  visit(a.pacingClock, b.pacingClock, c.pacingClock);
  visit(a.settings, b.settings, c.settings);
  visit(a.translation, b.translation, c.translation);
  visit(a.windows, b.windows, c.windows);
  visit(a.messageBoxes, b.messageBoxes, c.messageBoxes);
  visit(a.questionBoxes, b.questionBoxes, c.questionBoxes);
  visit(a.fileDialogs, b.fileDialogs, c.fileDialogs);
  visit(a.listDialogs, b.listDialogs, c.listDialogs);
  visit(a.progressDialogs, b.progressDialogs, c.progressDialogs);
  visit(a.undoHistory, b.undoHistory, c.undoHistory);
  visit(a.keyGuide, b.keyGuide, c.keyGuide);
  visit(a.desktop, b.desktop, c.desktop);
  visit(a.streamConnector, b.streamConnector, c.streamConnector);
  visit(a.streamDialogs, b.streamDialogs, c.streamDialogs);
}

}  // namespace

const Services& services() { return g_services; }

Services servicesWith(const Services& added) {
  Services next = g_services;
  // Empty entries of added are skipped, so this can replace a service but not remove one.
  forEachService(next, added, added, [](auto& service, const auto& replacement, const auto&) {
    if (replacement) service = replacement;
  });
  return next;
}

// before_ has to copy the old table before the body overwrites it, as the scope's own changes are
// found by comparing the two.
ScopedServices::ScopedServices(const Services& services) : before_(g_services), installed_(services) {
  g_scopes.push_back(this);
  g_services = installed_;
}

ScopedServices::~ScopedServices() {
  std::erase(g_scopes, this);
  // Starts from an empty table and replays the live scopes, oldest first, so the latest change to
  // an entry wins. If A set a clock and B then added MIDI, ending A first leaves only B's MIDI.
  Services inForce;
  for (const ScopedServices* scope : g_scopes) scope->applyChanges(inForce);
  g_services = inForce;
}

void ScopedServices::applyChanges(Services& services) const {
  forEachService(services, before_, installed_, [](auto& service, const auto& before, const auto& mine) {
    // An entry merely carried over from an earlier scope is equal in both tables and is not
    // claimed; one this scope cleared differs, and is cleared again.
    if (mine != before) service = mine;
  });
}

}  // namespace platform
