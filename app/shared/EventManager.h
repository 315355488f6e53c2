#pragma once

#include "engine/core/Event.h"

#include <string>

namespace app {

enum class EventType { Server = 0, XML = 1, Data = 2, ModelData = 3, ImageData = 4, AssetbundleData = 5 };
enum class EventStatus { Initialize = 0, Response = 1 };

// The data event bus: the catalogue sync, the record and picture stores, the archive loader and the model
// manager announce their phases here; screens and indicators listen.
class EventManager {
public:
    static inline engine::Event<EventManager, EventType, EventStatus, bool, std::string> OnDataStatusEvent;
    static inline engine::Event<EventManager, bool> OnDataFromXMLFile;
    static inline engine::Event<EventManager, int> OnLoadingModelData;
    static inline engine::Event<EventManager, int, int, std::string> OnLoadingImageData;
    static inline engine::Event<EventManager> OnCacheCleared;
    static inline engine::Event<EventManager, bool, std::string> OnConnectionStatusUpdate;

    static void SendDataEvent(EventType type, EventStatus status, bool iSuccess, const std::string& message) {
        OnDataStatusEvent.raise(type, status, iSuccess, message);
    }
    static void XMLDataFinished(bool cleanStartup) { OnDataFromXMLFile.raise(cleanStartup); }
    static void LoadingModelData(int counter) { OnLoadingModelData.raise(counter); }
    static void LoadingImageData(int counter, int sizeInBytes, const std::string& assetName) {
        OnLoadingImageData.raise(counter, sizeInBytes, assetName);
    }
    static void CacheCleared() { OnCacheCleared.raise(); }
    static void InternetConnectionStatus(bool isConnected, const std::string& msg) {
        OnConnectionStatusUpdate.raise(isConnected, msg);
    }
};

const char* toString(EventType type);
const char* toString(EventStatus status);

} // namespace app
