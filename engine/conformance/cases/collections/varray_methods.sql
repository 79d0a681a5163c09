DECLARE
  TYPE va_t IS VARRAY(5) OF NUMBER;
  v va_t := va_t(1, 2, 3);
  e va_t := va_t();
BEGIN
  DBMS_OUTPUT.PUT_LINE('count=' || v.COUNT || ' limit=' || v.LIMIT || ' first=' || v.FIRST || ' last=' || v.LAST);
  DBMS_OUTPUT.PUT_LINE('empty: count=' || e.COUNT || ' limit=' || e.LIMIT || ' first=[' || e.FIRST || ']');
  v.EXTEND(2);
  v(4) := 4;
  v(5) := 5;
  DBMS_OUTPUT.PUT_LINE('count=' || v.COUNT || ' last=' || v.LAST || ' next(4)=' || v.NEXT(4) || ' next(5)=[' || v.NEXT(5) || '] prior(1)=[' || v.PRIOR(1) || ']');
  IF v.EXISTS(5) AND NOT v.EXISTS(6) AND NOT v.EXISTS(0) THEN
    DBMS_OUTPUT.PUT_LINE('exists ok');
  END IF;
  v.TRIM(2);
  DBMS_OUTPUT.PUT_LINE('after trim(2): count=' || v.COUNT || ' last=' || v.LAST);
  v.DELETE;
  DBMS_OUTPUT.PUT_LINE('after delete: count=' || v.COUNT || ' limit=' || v.LIMIT);
  v := va_t(9, 8, 7, 6, 5);
  FOR i IN 1 .. v.COUNT LOOP
    DBMS_OUTPUT.PUT(v(i) || ' ');
  END LOOP;
  DBMS_OUTPUT.NEW_LINE;
END;
/
