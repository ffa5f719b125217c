// A Qt platform plugin as an operator could plant one: Qt finds it by its metadata and loads it
// when a platform it names is asked for. Being loaded is all it does: it appends "uid=N" to the
// file that VELNOR_MARKER names, and makes no platform.
#include <QObject>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

struct Marker {
    Marker()
    {
        if (const char* path = std::getenv("VELNOR_MARKER"))
            if (std::FILE* file = std::fopen(path, "a")) {
                std::fprintf(file, "uid=%d\n", static_cast<int>(::getuid()));
                std::fclose(file);
            }
    }
} const marker;

} // namespace

class MarkerPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE "MarkerPlugin.json")
};

#include "MarkerPlugin.moc"
