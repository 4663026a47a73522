// Sets a value the way typing does: the page's input and change handlers run.
(function (api, args) {
    'use strict';
    var el = api.resolve(args.element);
    if (!el || !('value' in el))
        return { ok: false };
    el.value = args.value;
    el.dispatchEvent(new Event('input', { bubbles: true }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
    return { ok: true };
})
