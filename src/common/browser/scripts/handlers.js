// Runs in the page's own world, unlike every other script: an event handler
// that a page script set on an element is visible only there. It reads the
// handlers' source text of one tag's elements, in document order, and nothing else.
(function (args) {
    'use strict';
    var list = document.getElementsByTagName(args.tag || '*');
    var out = new Array(list.length);
    for (var i = 0; i < list.length; ++i) {
        var h = list[i][args.name];
        out[i] = typeof h === 'function' ? Function.prototype.toString.call(h) : null;
    }
    return { ok: true, handlers: out };
})
