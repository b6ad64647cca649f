/*
 * Holds one MIDI input pointer for the whole program, null until set; it is never deleted here.
 */
#include "platform/midi_input.h"

namespace platform {
namespace {
MidiInput* g_midiInput = nullptr;
}

MidiInput* midiInput() { return g_midiInput; }
void setMidiInput(MidiInput* input) { g_midiInput = input; }

}  // namespace platform
