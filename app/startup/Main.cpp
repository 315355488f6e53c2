/*
 * Brings the app up in a fixed order: connectivity first, then the feed reader and the data store,
 * then the catalogue. The connectivity result and a version stamp in Prefs together choose the
 * path in GetLatestXMLData, which a retry enters as well. The reader reports back through
 * callbacks, which pass results on to EventManager and DataHandler. The stamp is written only once
 * a downloaded feed has been processed, so a failed download leaves it as it was.
 */
#include "app/startup/Main.h"

#include "app/content/AssetBundleAPI.h"
#include "app/content/DataHandler.h"
#include "app/shared/AppSettings.h"
#include "app/shared/ColorReferences.h"
#include "app/shared/DeviceInfo.h"
#include "app/shared/EventManager.h"
#include "app/startup/ConnectionChecker.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/store/Prefs.h"

namespace app {

void Main::start() {
    startRoutine(launch());
}

engine::Routine Main::launch() {
    DeviceInfo::Initialize();
    ColorReferences::Initialize("#00AEEF", "#2B363E", "#323232");
    connectionChecker = getComponent<ConnectionChecker>();
    if (connectionChecker != nullptr) {
        connectionChecker->checkRoutine =
            connectionChecker->startRoutine(connectionChecker->GetConnectionStatus());
        // The status passed on below is settled only when this check has ended; an unanswered ping
        // holds the launch for about 10 seconds.
        co_await connectionChecker->checkRoutine;
    } else {
        engine::Log::error("Main: no ConnectionChecker on its node; the catalogue is read as offline");
    }
    xmlReader = std::make_shared<XMLReader>(app().http(), app().get<AppSettings>());
    if (DataHandler* data = DataHandler::Instance()) {
        data->Initialize();
    }
    co_await GetLatestXMLData(ConnectionChecker::ConnectionStatus());
    co_await engine::NextFrame{};
}

engine::Routine Main::GetLatestXMLData(bool internetConnectionAvailable) {
    if (!xmlReader) { // a retry bound in the scene may come before the launch got this far
        xmlReader = std::make_shared<XMLReader>(app().http(), app().get<AppSettings>());
    }
    // A missing stamp reads as 0, so any other version number counts as a fresh run. With 3 stored
    // and 4 in the reader this is true; once SaveVersionStamp has written 4, a retry finds it
    // false.
    isFreshAppRun = engine::Prefs::getInt(VERSION_STAMP_KEY, 0) != xmlReader->versionControlNumber;
    auto forwardError = [](EventType t, EventStatus s, bool ok) {
        EventManager::SendDataEvent(t, s, ok, "");
    };

    if (!internetConnectionAvailable) {
        if (isFreshAppRun) {
            EventManager::SendDataEvent(EventType::Server, EventStatus::Response, false, FIRST_LOGIN_OFFLINE);
        } else {
            xmlReader->FetchData(
                [](bool isNewData) {
                    EventManager::XMLDataFinished(isNewData);
                    if (DataHandler* data = DataHandler::Instance()) {
                        data->GetDataFromXML(isNewData);
                    }
                },
                forwardError);
        }
        co_return;
    }

    // A first run of this catalogue version, or a lost stored feed, starts from nothing.
    if (isFreshAppRun || !xmlReader->LocalDataExist()) {
        // Both wipes are awaited, so they are over before the request that stores the new feed
        // begins.
        if (DataHandler* data = DataHandler::Instance()) {
            co_await data->startRoutine(data->CleanupLocalData());
        }
        if (AssetBundleAPI* archives = AssetBundleAPI::Instance()) {
            co_await archives->startRoutine(archives->EmptyCache());
        }
    }
    // This await ends one frame after the request is handed over, not with the answer, so the
    // callbacks can run after this routine has ended. On success the completion callback comes
    // before the Server event, because the reader processes the feed before it announces the
    // response.
    co_await xmlReader->ServerRequest([](EventType t, EventStatus s, bool ok,
                                         const std::string& m) { EventManager::SendDataEvent(t, s, ok, m); },
                                      [this](bool isNewData) {
                                          EventManager::XMLDataFinished(isNewData);
                                          SaveVersionStamp(xmlReader->versionControlNumber);
                                          if (DataHandler* data = DataHandler::Instance()) {
                                              data->GetDataFromXML(isNewData);
                                          }
                                      },
                                      forwardError);
}

void Main::SaveVersionStamp(int versionControl) {
    engine::Prefs::setInt(VERSION_STAMP_KEY, versionControl);
    // The stamp decides whether the next launch wipes the catalogue; it must not wait for the next flush.
    engine::Prefs::flush();
}

void Main::RetryCleanConnectionRequest() {
    startRoutine(RetryCleanConnectionRequestReset());
}

engine::Routine Main::RetryCleanConnectionRequestReset() {
    co_await engine::Seconds{0.25f};
    // The status is read after the wait, so a check that finishes within that quarter second still
    // counts.
    startRoutine(GetLatestXMLData(ConnectionChecker::ConnectionStatus()));
}

} // namespace app
