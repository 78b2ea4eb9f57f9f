#pragma once

// The identifiers of the flat button class, for the library, its hosts and the start-up
// registration (no Qt needed).
namespace brinkey {

// The class id the library registers and hosts create buttons by.
inline constexpr char ClassId[] = "{C273AF70-5C7D-4F0B-B254-BB4DCF047278}";
// Names the layout of the interfaces in brinkel.h; changes with any change to them.
inline constexpr char InterfaceId[] = "{783AD12C-1CD8-456C-8F24-D62B3DAAD790}";
inline constexpr char ProgId[] = "Brinkel.ucBrinkel";
inline constexpr char Description[] = "Brinkel custom control";
// The file the start-up registration loads from the program's folder.
inline constexpr char LibraryFileName[] = "libBrinkey.so";

}  // namespace brinkey
