// Helpers shared by every call. They live on the global object of the
// application's isolated world, one set per document: the page's own scripts
// cannot see them, and a navigation leaves them behind, so handles made on an
// earlier document stop resolving instead of naming a stranger.
(function () {
    'use strict';
    var existing = window.__vantrelApi;
    if (existing)
        return existing;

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
        return el && el.isConnected ? el : null;
    }

    function text(el) {
        var t = typeof el.innerText === 'string' ? el.innerText : el.textContent;
        return (t || '').trim();
    }

    function value(el) {
        return typeof el.value === 'string' ? el.value : '';
    }

    function inputType(el) {
        return el.tagName === 'INPUT' ? String(el.type || '') : '';
    }

    function describe(el) {
        return {
            handle: handle(el),
            tag: el.tagName,
            text: text(el),
            type: inputType(el),
            value: value(el),
            onload: el.getAttribute('onload') || '',
            name: el.getAttribute('name') || '',
            id: el.id || ''
        };
    }

    var api = {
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
