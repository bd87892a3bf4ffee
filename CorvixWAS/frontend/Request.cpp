/*
 * Lets a resource test a request's method, read its batch of items and pass it one path level
 * down.
 */
#include "CorvixWAS/frontend/Request.h"

#include "platform/Values.h"
#include "service-links/request/Vocabulary.h"

namespace server {

bool Request::isGet() const
{
    return method == kDXCorvixHttpMethodGet;
}

bool Request::isPost() const
{
    return method == kDXCorvixHttpMethodPost;
}

QVariantList Request::items() const
{
    const QVariant list = value(kDXResponseKeyItems);
    return values::isList(list) ? list.toList() : QVariantList();
}

Request Request::descend() const
{
    Request inner = *this;
    // {"a", "b"} becomes {"b"}, and an empty list stays empty.
    inner.resources = resources.mid(1);
    return inner;
}

} // namespace server
