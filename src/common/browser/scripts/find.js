// Walks the document for the elements a query describes and returns their
// handles only, so no element text crosses over.
(function (api, args) {
    'use strict';
    var q = args.query;
    var tag = q.tag ? String(q.tag).toUpperCase() : '';
    var type = typeof q.type === 'string' ? q.type.toLowerCase() : null;
    var list = tag ? document.getElementsByTagName(tag) : document.getElementsByTagName('*');
    var found = [];
    for (var i = 0; i < list.length; ++i) {
        var el = list[i];
        if (tag && el.tagName.toUpperCase() !== tag)
            continue;
        if (typeof q.nameOrId === 'string'
                && el.getAttribute('name') !== q.nameOrId && el.id !== q.nameOrId)
            continue;
        if (type !== null && api.inputType(el).toLowerCase() !== type)
            continue;
        if (typeof q.value === 'string' && api.value(el) !== q.value)
            continue;
        if (typeof q.attributeContains === 'string') {
            var attr = el.getAttribute(q.attribute);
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
