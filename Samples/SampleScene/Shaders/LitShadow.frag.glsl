mediump float Shadow()
{
    return ReceivedShadow(vs_SCREENPOS.xy / vs_SCREENPOS.w * 0.5 + 0.5, vs_WORLDPOS);
}
