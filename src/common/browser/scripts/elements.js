// Every element in document order, described.
(function (api, args) {
    'use strict';
    var all = api.invoke(document, 'getElementsByTagName', '*');
    var out = new Array(all.length);
    for (var i = 0; i < all.length; ++i)
        out[i] = api.describe(all[i]);
    return { ok: true, elements: out };
})
