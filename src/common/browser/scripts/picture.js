// The picture of an element. A loaded image is drawn from the bytes the page
// already holds (a picture code changes on every fetch, so it is never fetched
// again). Where the page forbids reading it back (a foreign image taints the
// canvas) the caller grabs the element's rectangle from the pane instead.
(function (api, args) {
    'use strict';
    var el = api.resolve(args.element);
    if (!el)
        return { ok: false };
    if (api.tag(el) === 'IMG') {
        if (!api.member(el, 'complete') || api.member(el, 'naturalWidth') === 0)
            return { ok: false };
        var canvas = api.invoke(document, 'createElement', 'canvas');
        canvas.width = api.member(el, 'naturalWidth');
        canvas.height = api.member(el, 'naturalHeight');
        canvas.getContext('2d').drawImage(el, 0, 0);
        try {
            return { ok: true, png: canvas.toDataURL('image/png') };
        } catch (e) {
            // Tainted: fall through to the rectangle.
        }
    }
    var r = api.invoke(el, 'getBoundingClientRect');
    if (r.top < 0 || r.left < 0 || r.bottom > window.innerHeight || r.right > window.innerWidth) {
        api.invoke(el, 'scrollIntoView', { block: 'nearest', inline: 'nearest' });
        r = api.invoke(el, 'getBoundingClientRect');
    }
    return { ok: true, rect: { x: r.left, y: r.top, width: r.width, height: r.height } };
})
