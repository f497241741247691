#pragma once

// Finding and loading the program's own loadable modules: the player's back end and the TagLib
// reader are built as modules so that the program starts without their libraries.

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>
#include <QStringList>
#include <QThread>

namespace modules {

// Where a module is looked for, in order: beside the program, in the program's installed library
// folder (`installedDir`, relative to the program's folder), then at `buildPath`, where the build
// tree that built the library asking for it put it.
QStringList ModuleLocations(const QString& fileName, const QString& installedDir, const QString& buildPath);

// The `Interface` of the first of `locations` that loads as a module providing it; null when none
// does. A loaded module stays loaded until the program ends. Safe on any thread: a program
// installed on a disk that stalls loads its module off the window's thread, and the module's entry
// object then belongs to the program's main thread all the same.
template <typename Interface> Interface* LoadModule(const QStringList& locations) {
    for (const QString& location : locations) {
        if (!QFileInfo(location).isFile())
            continue;
        QPluginLoader loader(location);
        QObject* root = loader.instance();
        if (auto* entry = qobject_cast<Interface*>(root)) {
            // Only the thread that made it may hand it over; another thread's load found it handed.
            if (const QCoreApplication* application = QCoreApplication::instance();
                application && root->thread() == QThread::currentThread())
                root->moveToThread(application->thread());
            return entry;
        }
        loader.unload(); // not the module, or a broken one: try the next place
    }
    return nullptr;
}

} // namespace modules
