#include "net/curl_handles.h"

#include <array>
#include <mutex>

namespace musha {

namespace {

bool curlStarted() {
    // A function-local static runs curl_global_init exactly once, whichever thread comes first. libcurl is
    // never shut down: detached workers may still be inside a call when the process ends.
    static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return started;
}

// The share handle with one mutex per kind of shared data, which is what libcurl asks of its lock
// callbacks. Shared and exclusive access both take the mutex: cookie access is brief.
class CookieShare {
public:
    CookieShare() {
        if (!curlStarted()) return;
        share_ = curl_share_init();
        if (share_ == nullptr) return;
        const bool ok = curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CookieShare::lock) == CURLSHE_OK &&
                        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CookieShare::unlock) == CURLSHE_OK &&
                        curl_share_setopt(share_, CURLSHOPT_USERDATA, this) == CURLSHE_OK &&
                        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) == CURLSHE_OK;
        if (!ok) {
            curl_share_cleanup(share_);
            share_ = nullptr;
        }
    }
    ~CookieShare() {
        // Refused by libcurl (and so harmless) while a handle still uses the share at process end.
        if (share_ != nullptr) curl_share_cleanup(share_);
    }
    CookieShare(const CookieShare&) = delete;
    CookieShare& operator=(const CookieShare&) = delete;

    CURLSH* get() const { return share_; }

private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<CookieShare*>(self)->mutexes_[slotOf(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<CookieShare*>(self)->mutexes_[slotOf(data)].unlock();
    }
    static std::size_t slotOf(curl_lock_data data) {
        const auto slot = static_cast<std::size_t>(data);
        return slot < CURL_LOCK_DATA_LAST ? slot : 0;
    }

    std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes_;
    CURLSH* share_ = nullptr;
};

}  // namespace

EasyHandle newEasyHandle() {
    if (!curlStarted()) return nullptr;
    return EasyHandle(curl_easy_init());
}

bool HeaderList::append(const std::string& line) {
    curl_slist* head = curl_slist_append(list_.get(), line.c_str());
    if (head == nullptr) return false;
    if (!list_) list_.reset(head);  // the head is new only for the first line
    return true;
}

CURLSH* sharedCookieStore() {
    static CookieShare share;
    return share.get();
}

}  // namespace musha
