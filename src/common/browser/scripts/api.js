// Helpers shared by every call. They live on the global object of the
// application's isolated world, one set per document: the page's own scripts
// cannot see them, and a navigation leaves them behind, so handles made on an
// earlier document stop resolving instead of naming a stranger.
//
// Element members are read through the prototypes, never off the element: a
// form's controls shadow its members by name (a control named "getAttribute"
// or "tagName" replaces them on the form).
(function () {
    'use strict';
    var existing = window.__vantrelApi;
    if (existing)
        return existing;

    var getPrototypeOf = Object.getPrototypeOf;
    var getOwnPropertyDescriptor = Object.getOwnPropertyDescriptor;

    // The element's own member `name` as its class defines it: a getter's
    // value, or the method itself.
    function member(el, name) {
        for (var p = getPrototypeOf(el); p; p = getPrototypeOf(p)) {
            var d = getOwnPropertyDescriptor(p, name);
            if (d)
                return d.get ? d.get.call(el) : d.value;
        }
        return undefined;
    }

    function invoke(el, name) {
        var fn = member(el, name);
        return typeof fn === 'function' ? fn.apply(el, Array.prototype.slice.call(arguments, 2)) : undefined;
    }

    function tag(el) {
        return String(member(el, 'tagName') || '');
    }

    function attribute(el, name) {
        var v = invoke(el, 'getAttribute', name);
        return typeof v === 'string' ? v : null;
    }

    var bytes = new Uint32Array(4);
    crypto.getRandomValues(bytes);
    var documentToken = Array.prototype.map.call(bytes, function (b) {
        return b.toString(16);
    }).join('-');

    // Weak references: a handle must not keep a removed element alive.
    var refs = [];
    var indexOf = new WeakMap();

    function handle(el) {
        var i = indexOf.get(el);
        if (i === undefined) {
            i = refs.length;
            refs.push(new WeakRef(el));
            indexOf.set(el, i);
        }
        return { d: documentToken, i: i };
    }

    function resolve(h) {
        if (!h || h.d !== documentToken || typeof h.i !== 'number')
            return null;
        var ref = refs[h.i];
        var el = ref ? ref.deref() : undefined;
        return el && member(el, 'isConnected') ? el : null;
    }

    function text(el) {
        var t = member(el, 'innerText');
        if (typeof t !== 'string')
            t = member(el, 'textContent');
        return (t || '').trim();
    }

    function value(el) {
        var v = member(el, 'value');
        return typeof v === 'string' ? v : '';
    }

    function inputType(el) {
        return tag(el) === 'INPUT' ? String(member(el, 'type') || '') : '';
    }

    function describe(el) {
        return {
            handle: handle(el),
            tag: tag(el),
            text: text(el),
            type: inputType(el),
            value: value(el),
            onload: attribute(el, 'onload') || '',
            name: attribute(el, 'name') || '',
            id: String(member(el, 'id') || '')
        };
    }

    var api = {
        member: member,
        invoke: invoke,
        tag: tag,
        attribute: attribute,
        handle: handle,
        resolve: resolve,
        text: text,
        value: value,
        inputType: inputType,
        describe: describe,
        frameToken: 0
    };
    Object.defineProperty(window, '__vantrelApi', { value: api });
    return api;
})()
