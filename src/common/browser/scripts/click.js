// The element's default action, as a user's click.
(function (api, args) {
    'use strict';
    var el = api.resolve(args.element);
    if (!el || typeof api.member(el, 'click') !== 'function')
        return { ok: false };
    api.invoke(el, 'click');
    return { ok: true };
})
