#include "state/state.h"

#include "state/wordapplication.h"
#include "fileengine/core/kernelio.h"

EditorState::EditorState() = default;
EditorState::~EditorState() = default;

namespace {

std::unique_ptr<EditorState> g_state;

}  // namespace

EditorState &State()
{
    if (!g_state) {
        g_state = std::make_unique<EditorState>();
        // GET_ and PUT_ convert bytes by the current slot's mode.
        cKernelIO::setFileModeSource([] { return int(g_state->FileMode[g_state->CurFile]); });
    }
    return *g_state;
}

void ResetState()
{
    g_state.reset();
    State();
}
