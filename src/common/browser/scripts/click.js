// The element's default action, as a user's click.
(function (api, args) {
    'use strict';
    var el = api.resolve(args.element);
    if (!el || typeof el.click !== 'function')
        return { ok: false };
    el.click();
    return { ok: true };
})
