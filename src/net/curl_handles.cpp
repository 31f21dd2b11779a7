// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/curl_handles.h"

#include <array>
#include <mutex>

namespace musha {

namespace {

// The share handle with one mutex per kind of shared data, which is what libcurl asks of its lock
// callbacks. Shared and exclusive access both take the mutex: cookie access is brief.
class CookieShare {
public:
    CookieShare() {
        if (curl_ == nullptr) return;
        share_ = curl_->shareInit();
        if (share_ == nullptr) return;
        const bool ok = curl_->shareSetopt(share_, CURLSHOPT_LOCKFUNC, &CookieShare::lock) == CURLSHE_OK &&
                        curl_->shareSetopt(share_, CURLSHOPT_UNLOCKFUNC, &CookieShare::unlock) == CURLSHE_OK &&
                        curl_->shareSetopt(share_, CURLSHOPT_USERDATA, this) == CURLSHE_OK &&
                        curl_->shareSetopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) == CURLSHE_OK;
        if (!ok) {
            curl_->shareCleanup(share_);
            share_ = nullptr;
        }
    }
    ~CookieShare() {
        // Refused by libcurl (and so harmless) while a handle still uses the share at process end.
        if (share_ != nullptr) curl_->shareCleanup(share_);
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

    const CurlLibrary* curl_ = curlLibrary();
    std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes_;
    CURLSH* share_ = nullptr;
};

}  // namespace

EasyHandle newEasyHandle() {
    const CurlLibrary* curl = curlLibrary();
    if (curl == nullptr) return nullptr;
    return EasyHandle(curl->easyInit());
}

bool HeaderList::append(const std::string& line) {
    const CurlLibrary* curl = curlLibrary();
    if (curl == nullptr) return false;
    curl_slist* head = curl->slistAppend(list_.get(), line.c_str());
    if (head == nullptr) return false;
    if (!list_) list_.reset(head);  // the head is new only for the first line
    return true;
}

CURLSH* sharedCookieStore() {
    static CookieShare share;
    return share.get();
}

}  // namespace musha
