/*
 * Finds a CUPS printer's default orientation by loading libcups at run time with dlopen and
 * calling it through function pointers. CupsDefaultOrientation looks up the destination and reads
 * its two orientation options. It hands the strings to OrientationFromCupsOptions, which works
 * without CUPS and can be called on its own. The library is loaded on the first call only, through
 * a function-local static.
 */
#include "printing/core/printerdefaults.h"

#include <QByteArray>
#include <QStringList>

#include <dlfcn.h>

namespace {

// The parts of libcups's public structures that are read here (cups/cups.h).
struct CupsOption {
    char *name;
    char *value;
};
// The fields must stay in this order and with these types, because destinations returned by the
// library are read through this struct.
struct CupsDest {
    char *name;
    char *instance;
    int isDefault;
    int numOptions;
    CupsOption *options;
};
using GetNamedDest = CupsDest *(*)(void *http, const char *name, const char *instance);
using GetOption = const char *(*)(const char *name, int numOptions, CupsOption *options);
using FreeDests = void (*)(int numDests, CupsDest *dests);

// libcups, loaded once when first needed (the print support of the toolkit loads it anyway);
// no build-time dependency, and a system without it has no printer defaults to read.
struct Cups {
    GetNamedDest getNamedDest = nullptr;
    GetOption getOption = nullptr;
    FreeDests freeDests = nullptr;

    Cups()
    {
        // RTLD_LOCAL keeps the library's symbols out of the global namespace; if the load fails,
        // all three pointers stay null.
        void *library = dlopen("libcups.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!library) return;
        getNamedDest = reinterpret_cast<GetNamedDest>(dlsym(library, "cupsGetNamedDest"));
        getOption = reinterpret_cast<GetOption>(dlsym(library, "cupsGetOption"));
        freeDests = reinterpret_cast<FreeDests>(dlsym(library, "cupsFreeDests"));
    }
    // All three functions are needed: a lookup without getOption or freeDests could not read or
    // release the destination.
    bool usable() const { return getNamedDest && getOption && freeDests; }
};

const Cups &cups()
{
    // A function-local static is constructed on the first call only, and its initialisation is
    // thread-safe in C++11 and later.
    static const Cups library;
    return library;
}

}  // namespace

PrinterOrientation OrientationFromCupsOptions(const QString &orientationRequested,
                                              bool hasLandscape, const QString &landscape)
{
    const QString requested = orientationRequested.trimmed();
    // The "orientation-requested" option is checked first, so it wins over a "landscape" option.
    if (requested == QLatin1String("3") || requested == QLatin1String("6")) return OrientationPortrait;
    if (requested == QLatin1String("4") || requested == QLatin1String("5")) return OrientationLandscape;
    if (hasLandscape) {
        const QString value = landscape.trimmed().toLower();
        // Any other value, even an empty one, means landscape, so a bare "landscape" option turns
        // the page.
        const bool off = value == QLatin1String("false") || value == QLatin1String("no") ||
                         value == QLatin1String("off");
        return off ? OrientationPortrait : OrientationLandscape;
    }
    return OrientationUnset;
}

PrinterOrientation CupsDefaultOrientation(const QString &printerName)
{
    const Cups &library = cups();
    // A blank name is never passed on to CUPS, so no destination is looked up for it.
    if (!library.usable() || printerName.trimmed().isEmpty()) return OrientationUnset;
    const QStringList parts = printerName.split(QLatin1Char('/'));
    const QByteArray name = parts.at(0).toUtf8();
    // "laser/a4" gives name "laser" and instance "a4"; parts after the second slash are ignored,
    // and an empty instance is passed as nullptr.
    const QByteArray instance = parts.size() > 1 ? parts.at(1).toUtf8() : QByteArray();
    // A null http connection makes CUPS use its default server connection.
    CupsDest *dest = library.getNamedDest(nullptr, name.constData(),
                                          instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) return OrientationUnset;
    // cupsGetOption returns null for an absent option. The landscape option's presence is tested
    // on the pointer, because an empty value still counts.
    const char *requested = library.getOption("orientation-requested", dest->numOptions, dest->options);
    const char *landscape = library.getOption("landscape", dest->numOptions, dest->options);
    const PrinterOrientation orientation = OrientationFromCupsOptions(
        QString::fromUtf8(requested), landscape != nullptr, QString::fromUtf8(landscape));
    // The option strings belong to the destination, so it is freed only after they have been
    // copied into QStrings.
    library.freeDests(1, dest);
    return orientation;
}
