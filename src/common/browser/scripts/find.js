// Walks the document for the elements a query describes and returns their
// handles only, so no element text crosses over.
(function (api, args) {
    'use strict';
    var q = args.query;
    var tag = q.tag ? String(q.tag).toUpperCase() : '';
    var type = typeof q.type === 'string' ? q.type.toLowerCase() : null;
    var list = tag ? api.invoke(document, 'getElementsByTagName', tag) : api.invoke(document, 'getElementsByTagName', '*');
    // Event handlers are matched as the page has them: the attribute, or the
    // handler a page script set (read in the page's world, one per element of `list`).
    var isHandler = typeof q.attribute === 'string' && q.attribute.toLowerCase().indexOf('on') === 0;
    var handlers = Array.isArray(args.handlers) && args.handlers.length === list.length ? args.handlers : null;
    var found = [];
    for (var i = 0; i < list.length; ++i) {
        var el = list[i];
        if (tag && api.tag(el).toUpperCase() !== tag)
            continue;
        if (typeof q.nameOrId === 'string'
                && api.attribute(el, 'name') !== q.nameOrId && api.member(el, 'id') !== q.nameOrId)
            continue;
        if (type !== null && api.inputType(el).toLowerCase() !== type)
            continue;
        if (typeof q.value === 'string' && api.value(el) !== q.value)
            continue;
        if (typeof q.attributeContains === 'string') {
            var attr = api.attribute(el, q.attribute);
            if (attr === null && isHandler && handlers && typeof handlers[i] === 'string')
                attr = handlers[i];
            if (attr === null || attr.indexOf(q.attributeContains) < 0)
                continue;
        }
        // Last: inner text needs layout.
        if (typeof q.text === 'string' && api.text(el) !== q.text)
            continue;
        found.push(api.handle(el));
        if (q.limit > 0 && found.length >= q.limit)
            break;
    }
    return { ok: true, elements: found };
})
