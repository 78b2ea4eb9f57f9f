#pragma once

#include "fileengine/core/blockreader.h"

#include <QString>

#include <cstdint>

// What another program did to a file since a window's text was read from it, seen before a
// save writes over it.
struct ExternalChange {
    bool replaced = false;  // the name stands for another file than the one open
    bool changed = false;   // the open file was written, resized or touched since it was read

    bool any() const { return replaced || changed; }

    // `shown` was read through `handle` from the file named `name`. The open file counts as
    // changed when its stamp differs from the one taken at the read, or when the bytes of the
    // shown range are not those read (a write within the file system's clock tick keeps the
    // stamp). Nothing is seen without a handle or a stamp (a new text, an RTF file).
    static ExternalChange of(int32_t handle, const QString &name, const BlockRead &shown);
    // The same for a text read from `name` with no handle kept on it (the rich window): the
    // stamp alone tells. Nothing is seen without a stamp of either.
    static ExternalChange ofName(const QString &name, const FileStamp &read);

    // Whether the window's text can take the place of the shown range, [start, end - trailer),
    // in the file behind `handle` as it is now without mixing up two versions: the range lies
    // within the file, and the file either kept the length it had at the read (its bytes kept
    // their places) or still holds the bytes read in that range.
    static bool rangeFits(int32_t handle, const BlockRead &shown);
};
