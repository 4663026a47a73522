// Sets a value the way typing does: the page's input and change handlers run.
(function (api, args) {
    'use strict';
    var el = api.resolve(args.element);
    if (!el)
        return { ok: false };
    // The setter of the element's own class; a control named "value" inside a
    // form does not stand in for it.
    var setter = null;
    for (var p = Object.getPrototypeOf(el); p && !setter; p = Object.getPrototypeOf(p)) {
        var d = Object.getOwnPropertyDescriptor(p, 'value');
        if (d)
            setter = d.set || null;
    }
    if (!setter)
        return { ok: false };
    setter.call(el, args.value);
    api.invoke(el, 'dispatchEvent', new Event('input', { bubbles: true }));
    api.invoke(el, 'dispatchEvent', new Event('change', { bubbles: true }));
    return { ok: true };
})
