/*
 * Turns events from the data sync and the connection checker into log lines. awake connects three
 * handlers and keeps their connections in members; from then on an event writes its line as it is
 * raised, with no state kept between events. A successful data response also lists the records
 * that DataHandler holds at that moment.
 */
#include "app/startup/DataEventLog.h"

#include "app/content/DataHandler.h"
#include "app/shared/EventManager.h"
#include "app/startup/ConnectionChecker.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace app {

std::string DataEventLog::describe(int type, int status, bool isSuccess, const std::string& message) {
    return std::string("Data event: ") + toString(static_cast<EventType>(type)) + " " +
           toString(static_cast<EventStatus>(status)) + " " + (isSuccess ? "True" : "False") + " \"" +
           message + "\"";
}

void DataEventLog::awake() {
    mStatus = EventManager::OnDataStatusEvent.connect(
        [this](EventType type, EventStatus status, bool isSuccess, const std::string& message) {
            engine::Log::info(describe(static_cast<int>(type), static_cast<int>(status), isSuccess, message));
            if (type == EventType::Data && status == EventStatus::Response && isSuccess) {
                // Looked up without the accessor: a missing store is not this log's error to report.
                auto* data = app().scenes().findFirst<DataHandler>();
                std::string names;
                // One branch is a temporary, so the conditional yields a copy of the list that
                // lives for the whole loop; without a store it is empty and the line reads just
                // "Records: ". Two records A and B give "A | B".
                for (const auto& record : data != nullptr ? data->modelData : std::vector<ModelInfo>{}) {
                    names += (names.empty() ? "" : " | ") + record.assetName;
                }
                engine::Log::info("Records: " + names);
            }
        });
    mFinished = EventManager::OnDataFromXMLFile.connect([](bool clean) {
        engine::Log::info(std::string("Catalogue processed, from the server: ") + (clean ? "True" : "False"));
    });
    mConnection = ConnectionChecker::OnConnectionUpdate.connect([](bool connected) {
        engine::Log::info(std::string("Connection: ") + (connected ? "True" : "False"));
    });
}

} // namespace app
