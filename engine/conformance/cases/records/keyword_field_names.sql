-- Words PL/SQL does not reserve may name record fields and be read and assigned through them.
DECLARE
  TYPE item_t IS RECORD (
    type   VARCHAR2(10),
    name   VARCHAR2(20),
    value  NUMBER,
    count  PLS_INTEGER,
    last   DATE,
    result VARCHAR2(5)
  );
  i item_t;
BEGIN
  i.type := 'gauge';
  i.name := 'pressure';
  i.value := 1.5;
  i.count := 3;
  i.last := DATE '2024-02-29';
  i.result := 'ok';
  DBMS_OUTPUT.PUT_LINE(i.type || ' ' || i.name || ' ' || i.value || ' ' || i.count || ' ' ||
                       TO_CHAR(i.last, 'YYYY-MM-DD') || ' ' || i.result);
END;
/
