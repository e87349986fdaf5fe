// The data set's packages as the game reads them, for tests that load its
// real files headless: the package providers over the built "data.dpak"
// (and "localization.dpak"), the three image readers, and the stub video
// driver that lets atlases load without a window. Header only: the test
// programs that use it link the engine themselves.
#pragma once

#include "engine/filesystem/PackageProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/DDSImageReader.h"
#include "engine/video/DriverStub.h"
#include "engine/video/JPGImageReader.h"
#include "engine/video/PNGImageReader.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/Video.h"

#include <memory>
#include <string>

namespace velmara::test {

class DataSetPackages {
public:
    // The packages of the build folder, found before any provider added
    // later; the localization package too when asked for.
    explicit DataSetPackages(const std::string& buildFolder, bool withLocalization = false)
        : data(std::make_unique<filesystem::PackageProvider>(String((buildFolder + "/data.dpak").c_str())))
    {
        filesystem::addProvider(data.get());
        if (withLocalization) {
            localization = std::make_unique<filesystem::PackageProvider>(
                String((buildFolder + "/localization.dpak").c_str()));
            filesystem::addProvider(localization.get());
        }
        video::texturesmanager::registerImageReader(&m_dds);
        video::texturesmanager::registerImageReader(&m_jpg);
        video::texturesmanager::registerImageReader(&m_png);
        m_previousDriver = video::g_driver;
        video::g_driver = &m_driver;
    }
    // Whoever loaded atlases from the packages deletes them first.
    ~DataSetPackages()
    {
        video::g_driver = m_previousDriver;
        video::texturesmanager::unregisterImageReader(&m_png);
        video::texturesmanager::unregisterImageReader(&m_jpg);
        video::texturesmanager::unregisterImageReader(&m_dds);
        if (localization)
            filesystem::removeProvider(localization.get());
        filesystem::removeProvider(data.get());
    }
    DataSetPackages(const DataSetPackages&) = delete;
    DataSetPackages& operator=(const DataSetPackages&) = delete;

    std::unique_ptr<filesystem::PackageProvider> data;
    std::unique_ptr<filesystem::PackageProvider> localization;

private:
    video::DDSImageReader m_dds;
    video::JPGImageReader m_jpg;
    video::PNGImageReader m_png;
    video::DriverStub m_driver;
    video::IDriver* m_previousDriver = nullptr;
};

} // namespace velmara::test
