// The picture of an element. A loaded image is drawn from the bytes the page
// already holds (a picture code changes on every fetch, so it is never fetched
// again). Where the page forbids reading it back (a foreign image taints the
// canvas) the caller grabs the element's rectangle from the pane instead.
(function (api, args) {
    'use strict';
    var el = api.resolve(args.element);
    if (!el)
        return { ok: false };
    if (el.tagName === 'IMG') {
        if (!el.complete || el.naturalWidth === 0)
            return { ok: false };
        var canvas = document.createElement('canvas');
        canvas.width = el.naturalWidth;
        canvas.height = el.naturalHeight;
        canvas.getContext('2d').drawImage(el, 0, 0);
        try {
            return { ok: true, png: canvas.toDataURL('image/png') };
        } catch (e) {
            // Tainted: fall through to the rectangle.
        }
    }
    var r = el.getBoundingClientRect();
    if (r.top < 0 || r.left < 0 || r.bottom > window.innerHeight || r.right > window.innerWidth) {
        el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
        r = el.getBoundingClientRect();
    }
    return { ok: true, rect: { x: r.left, y: r.top, width: r.width, height: r.height } };
})
