(function (api, args) {
    'use strict';
    var el = api.resolve(args.element);
    return el ? { ok: true, element: api.describe(el) } : { ok: false };
})
