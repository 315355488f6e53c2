#include "app/shared/EventManager.h"

namespace app {

const char* toString(EventType type) {
    switch (type) {
    case EventType::Server:
        return "Server";
    case EventType::XML:
        return "XML";
    case EventType::Data:
        return "Data";
    case EventType::ModelData:
        return "ModelData";
    case EventType::ImageData:
        return "ImageData";
    case EventType::AssetbundleData:
        return "AssetbundleData";
    }
    return "?";
}

const char* toString(EventStatus status) {
    return status == EventStatus::Initialize ? "Initialize" : "Response";
}

} // namespace app
