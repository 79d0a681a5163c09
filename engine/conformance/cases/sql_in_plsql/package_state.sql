CREATE TABLE item (id NUMBER PRIMARY KEY, label VARCHAR2(10), qty NUMBER);
INSERT INTO item VALUES (1, 'bolt', 10);
INSERT INTO item VALUES (2, 'nut', 0);
INSERT INTO item VALUES (3, 'gear', 4);

CREATE OR REPLACE PACKAGE stock AS
  g_min NUMBER := 1;
  CURSOR c_low IS SELECT id, label FROM item WHERE qty < g_min ORDER BY id;
  FUNCTION next_low RETURN VARCHAR2;
  PROCEDURE restock(p_id item.id%TYPE, p_qty item.qty%TYPE);
END stock;
/

CREATE OR REPLACE PACKAGE BODY stock AS
  g_calls PLS_INTEGER := 0;

  FUNCTION next_low RETURN VARCHAR2 IS
    r c_low%ROWTYPE;
  BEGIN
    IF NOT c_low%ISOPEN THEN
      OPEN c_low;
    END IF;
    FETCH c_low INTO r;
    IF c_low%NOTFOUND THEN
      CLOSE c_low;
      RETURN NULL;
    END IF;
    RETURN r.label;
  END next_low;

  PROCEDURE restock(p_id item.id%TYPE, p_qty item.qty%TYPE) IS
    l_label item.label%TYPE;
  BEGIN
    g_calls := g_calls + 1;
    UPDATE item SET qty = qty + p_qty WHERE id = p_id RETURNING label INTO l_label;
    IF SQL%ROWCOUNT = 0 THEN
      RAISE NO_DATA_FOUND;
    END IF;
    DBMS_OUTPUT.PUT_LINE('call ' || g_calls || ': ' || l_label || ' +' || p_qty);
  END restock;
END stock;
/

DECLARE
  n PLS_INTEGER;
BEGIN
  stock.g_min := 5;
  DBMS_OUTPUT.PUT_LINE('low: ' || stock.next_low);
  DBMS_OUTPUT.PUT_LINE('low: ' || stock.next_low);
  DBMS_OUTPUT.PUT_LINE('low: ' || NVL(stock.next_low, '-'));
  stock.restock(2, 7);
  SELECT COUNT(*) INTO n FROM item WHERE qty < stock.g_min;
  DBMS_OUTPUT.PUT_LINE('below ' || stock.g_min || ': ' || n);
END;
/

BEGIN
  stock.restock(3, 1);
  stock.restock(9, 1);
END;
/

DECLARE
  q item.qty%TYPE;
BEGIN
  SELECT qty INTO q FROM item WHERE id = 3;
  DBMS_OUTPUT.PUT_LINE('gear ' || q);
END;
/
